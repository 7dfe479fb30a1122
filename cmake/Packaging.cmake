# Installing Ortava: into a prefix, and as the portable program folder with
# its .tar.gz.
#
# `cmake --install <build> [--prefix <prefix>]` lays everything out as
# GNUInstallDirs names the folders: the programs in bin/, the GIS module in
# lib/ortava/ (where the batch program looks for it from bin/), the library
# with its CMake and pkg-config files in lib/ (the multiarch folder under
# /usr), the headers in include/ortava/, the Python module in the
# interpreter's site folder under the prefix, the manual page in
# share/man/man1/ and the texts in share/doc/ortava/.
#
# The programs look for the model file and the data files in the folder that
# holds the program file, so the windows' users get one flat folder: the
# component `portable` (left out of a plain install) holds both programs, the
# GIS module, CZYTAJ.txt on where the model file goes, the manual page, and
# the desktop's menu entry with its globe icons and the script that installs
# both for the user. The model file itself is data delivered separately and
# never part of either.
#
#   cmake --install <build> --component portable --prefix <folder>
#   cpack --config <build>/CPackConfig.cmake     (that folder: ortava-<version>-linux-x86_64.tar.gz)

set(ortava_programs)
if(TARGET tellumap_2008Z-batch)
  list(APPEND ortava_programs tellumap_2008Z-batch)
endif()
if(ORTAVA_BUILD_UI AND TARGET tellumap_2008Z)
  list(APPEND ortava_programs tellumap_2008Z)
endif()
if(ortava_programs)
  install(TARGETS ${ortava_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS ${ortava_programs} RUNTIME DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
endif()
if(TARGET ortava_gis)
  install(TARGETS ortava_gis LIBRARY DESTINATION ${ORTAVA_GIS_MODULE_INSTALL_DIR})
  install(TARGETS ortava_gis LIBRARY DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/package/CZYTAJ.txt ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/ortava)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/package/CZYTAJ.txt DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)

# The batch program's manual page, made at build time from its --help and
# --version by make-manual-page, so that it follows every change of the
# options, with its examples one copyable line each and each exit status an
# entry of its own. Without Python the folder is complete but for the page.
if(TARGET tellumap_2008Z-batch)
  find_program(ORTAVA_PYTHON3 python3)  # Debian's python3 (scripts/setup)
  if(NOT ORTAVA_PYTHON3)
    message(STATUS "python3 not found: the manual page tellumap_2008Z-batch.1 is left out")
  endif()
endif()
if(TARGET tellumap_2008Z-batch AND ORTAVA_PYTHON3)
  set(ortava_manual_page ${CMAKE_BINARY_DIR}/tellumap_2008Z-batch.1)
  set(ortava_manual_maker ${CMAKE_CURRENT_LIST_DIR}/package/make-manual-page)
  add_custom_command(
    OUTPUT ${ortava_manual_page}
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${ORTAVA_PYTHON3} ${ortava_manual_maker}
            $<TARGET_FILE:tellumap_2008Z-batch> ${ortava_manual_page} ${PROJECT_VERSION}
    DEPENDS tellumap_2008Z-batch ${ortava_manual_maker}
    COMMENT "Manual page tellumap_2008Z-batch.1 from --help"
    VERBATIM)
  add_custom_target(tellumap_2008Z-batch_manual_page ALL DEPENDS ${ortava_manual_page})
  install(FILES ${ortava_manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${ortava_manual_page} DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
  if(ORTAVA_BUILD_TESTS)
    add_test(NAME manual_page_test
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/package/check-manual-page ${ortava_manual_page}
                     $<TARGET_FILE:tellumap_2008Z-batch>)
    set_tests_properties(manual_page_test PROPERTIES LABELS packaging)
  endif()
endif()

# The desktop's menu entry, the globe icon for it and the script that puts
# both into the user's own folders.
if(ORTAVA_BUILD_UI AND TARGET tellumap_2008Z)
  set(ortava_portable DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/package/ortava.desktop ${ortava_portable})
  install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/package/install-desktop-entry ${ortava_portable})
  set(ortava_pictures ${CMAKE_SOURCE_DIR}/ui/Unit1/pictures)
  install(FILES ${ortava_pictures}/globe.png ${ortava_portable} RENAME ortava-32.png)
  install(FILES ${ortava_pictures}/globe-64.png ${ortava_portable} RENAME ortava-64.png)
  install(FILES ${ortava_pictures}/globe-128.png ${ortava_portable} RENAME ortava-128.png)
  if(ORTAVA_BUILD_TESTS)
    add_test(NAME desktop_entry_test
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/package/check-desktop-entry ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
    set_tests_properties(desktop_entry_test PROPERTIES RESOURCE_LOCK build_install LABELS packaging)
  endif()
endif()

# The portable folder, started from elsewhere, finds a model file put beside it.
if(ORTAVA_BUILD_TESTS AND TARGET tellumap_2008Z-batch)
  add_test(NAME installed_folder_test
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/package/check-installed-folder
                   ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/demo
                   $<IF:$<TARGET_EXISTS:tellumap_2008Z>,1,0>
                   $<IF:$<TARGET_EXISTS:tellumap_2008Z-batch_manual_page>,1,0> ${CMAKE_CPACK_COMMAND})
  set_tests_properties(installed_folder_test PROPERTIES RESOURCE_LOCK build_install LABELS packaging)
endif()

# Only the portable folder: a system package (DEB, RPM) would put the
# programs straight into /usr, where they would look for the model file and
# write their results.
set(CPACK_GENERATOR TGZ)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};portable;/")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build/")
set(CPACK_PACKAGE_NAME ortava)
set(CPACK_PACKAGE_VENDOR Ortava)
set(CPACK_PACKAGE_FILE_NAME "ortava-${PROJECT_VERSION}-linux-x86_64")
# The archive unpacks into one folder of the package's name: the program folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
