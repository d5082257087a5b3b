# What a make install or the Debian package puts where: the programs, their manual pages, the
# README and the examples.
include(GNUInstallDirs)
# The documentation folder is named after the package, as Debian names it.
set(QM_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/registerquillmark)

foreach(program RegisterQuillmark qmreg qmprefs)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(FILES README.md DESTINATION ${QM_DOC_DIR})
install(DIRECTORY examples/ DESTINATION ${QM_DOC_DIR}/examples)
add_subdirectory(doc)

if(WIN32)
  return()
endif()

# The Debian package. Its run-time dependencies (SQLite, libxml2, the C++ library) are read off
# the programs by dpkg-shlibdeps. The machine hive's folder is made by the package's scripts, so
# that it belongs to root and only root may write it: a standard user reads the machine's
# settings and keeps machine-scope values of their own in their own hive.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME registerquillmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora Labs")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "imports Quillmark 4 configuration files into its preferences")
set(CPACK_PACKAGE_DESCRIPTION
    "RegisterQuillmark imports a prepared XML export of Quillmark 4 settings into the product's
preferences, kept in a registry of its own. qmprefs checks, imports and exports configuration
files with a report and exit codes; qmreg moves registry data in and out as REGEDIT text.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velmora Labs <support@velmora-labs.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/cmake/debian/postinst ${PROJECT_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
