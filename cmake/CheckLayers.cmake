cmake_minimum_required(VERSION 3.20)
# Refuses every #include in src/ that runs upward or sideways in the layer table of Layers.cmake,
# and, outside platform/, every header that is not the C++ standard library's (the operating
# systems' own, POSIX's and Windows' alike, and the libraries platform/ wraps) and every test of
# which system the code is built for. The build runs it before compiling anything.
#   cmake -DSOURCE_DIR=<src folder> [-DPLANT=<file below src>:<header>] -P CheckLayers.cmake
# PLANT adds one include to one file, in memory only (<header> in angle brackets plants a system
# include): the test suite uses it to show that the check catches an upward include.
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers: pass -DSOURCE_DIR=<the src folder>")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

# The layer a path below src/ belongs to: the longest layer name that is a folder prefix of it.
function(qm_layer_of path out)
  set(found "")
  foreach(layer IN LISTS QM_LAYERS)
    string(LENGTH "${layer}" length)
    string(LENGTH "${found}" found_length)
    if(path MATCHES "^${layer}/" AND length GREATER found_length)
      set(found ${layer})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS QM_LAYERS)
  qm_layer_closure(${layer} allowed)
  set(allowed_${layer} ${layer} ${allowed})
endforeach()

# The C++ standard library's headers, C's among them in their <cname> form: everything a layer
# above platform/ may include in angle brackets.
set(standard_headers
    algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes
    climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal cstdarg
    cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution expected
    filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
    iterator latch limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue
    random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
    stdexcept stop_token streambuf string string_view syncstream system_error thread tuple type_traits typeindex
    typeinfo unordered_map unordered_set utility valarray variant vector version)
# Macros that only a compiler or a system defines; asking for one is asking which system this is.
set(system_macros _WIN32 _WIN64 __MINGW32__ __MINGW64__ _MSC_VER __linux__ __unix__ __APPLE__ _POSIX_VERSION)
string(JOIN "|" system_macro_pattern ${system_macros})

set(planted_file "")
if(PLANT)
  string(REPLACE ":" ";" plant_parts "${PLANT}")
  list(GET plant_parts 0 planted_file)
  list(GET plant_parts 1 planted_header)
endif()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
list(SORT sources)
set(faults 0)
foreach(source IN LISTS sources)
  qm_layer_of(${source} layer)
  if(layer STREQUAL "")
    message(NOTICE "${source}: in no layer; add its folder to cmake/Layers.cmake")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*(include|if|ifdef|ifndef|elif)")
  if(source STREQUAL planted_file)
    if(planted_header MATCHES "^<")
      list(APPEND lines "#include ${planted_header}")
    else()
      list(APPEND lines "#include \"${planted_header}\"")
    endif()
  endif()
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(header ${CMAKE_MATCH_1})
      qm_layer_of(${header} header_layer)
      if(NOT header_layer STREQUAL "" AND NOT header_layer IN_LIST allowed_${layer})
        message(NOTICE "src/${source}: ${layer} includes ${header}, which lies in ${header_layer}, not below ${layer}")
        math(EXPR faults "${faults} + 1")
      endif()
    elseif(NOT layer STREQUAL "platform")
      if(line MATCHES "#[ \t]*include[ \t]*<([^>]*)>")
        if(NOT CMAKE_MATCH_1 IN_LIST standard_headers)
          message(NOTICE "src/${source}: ${layer} includes <${CMAKE_MATCH_1}>, which is no C++ standard header; only platform/ may include a system's or a library's headers")
          math(EXPR faults "${faults} + 1")
        endif()
      elseif(line MATCHES "${system_macro_pattern}")
        message(NOTICE "src/${source}: ${layer} asks which system it is built for; only platform/ may")
        math(EXPR faults "${faults} + 1")
      endif()
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layers of cmake/Layers.cmake")
endif()
message(STATUS "Layers: every include of ${SOURCE_DIR} runs downward")
