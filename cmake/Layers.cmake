# The layers of the system, lowest first, and the layers each one builds on directly. A layer may
# include the headers of the layers below it (what it builds on, and what those build on) and
# nothing above: src/CMakeLists.txt links each layer's library to exactly these, and
# cmake/CheckLayers.cmake refuses any #include that runs upward.
set(QM_LAYERS encoding platform globals version regfile prefs settings import app tools/qmreg tools/qmprefs)

set(QM_LAYER_USES_encoding "")
set(QM_LAYER_USES_platform encoding)
set(QM_LAYER_USES_globals platform)
set(QM_LAYER_USES_version globals)
set(QM_LAYER_USES_regfile platform encoding)
set(QM_LAYER_USES_prefs globals encoding)
set(QM_LAYER_USES_settings prefs)
set(QM_LAYER_USES_import settings encoding)
set(QM_LAYER_USES_app import version)
set(QM_LAYER_USES_tools/qmreg regfile)
set(QM_LAYER_USES_tools/qmprefs import)

# qm_layer_closure(<layer> <out-var>): every layer below <layer> that it may include.
function(qm_layer_closure layer out)
  set(result)
  set(pending ${QM_LAYER_USES_${layer}})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST result)
      list(APPEND result ${next})
      list(APPEND pending ${QM_LAYER_USES_${next}})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
