# Installing the portable program folder, and its .tar.gz.
#
# The programs look for the model file and the data files in the folder that
# holds the program file, so Ortava is distributed as one flat folder: both
# programs directly in the install prefix, and beside them CZYTAJ.txt on where
# the model file goes. The model file itself is data delivered separately and
# never part of the package.
#
#   cmake --install <build> --prefix <folder>
#   cpack --config <build>/CPackConfig.cmake     (ortava-<version>-linux-x86_64.tar.gz)

set(ortava_programs)
if(TARGET tellumap_2008Z-batch)
  list(APPEND ortava_programs tellumap_2008Z-batch)
endif()
if(ORTAVA_BUILD_UI AND TARGET tellumap_2008Z)
  list(APPEND ortava_programs tellumap_2008Z)
endif()
if(ortava_programs)
  install(TARGETS ${ortava_programs} RUNTIME DESTINATION .)
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/package/CZYTAJ.txt DESTINATION .)

# The installed folder, started from elsewhere, finds a model file put beside it.
if(ORTAVA_BUILD_TESTS AND TARGET tellumap_2008Z-batch)
  add_test(NAME installed_folder_test
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/package/check-installed-folder
                   ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/demo
                   $<IF:$<TARGET_EXISTS:tellumap_2008Z>,1,0>)
endif()

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME ortava)
set(CPACK_PACKAGE_VENDOR Ortava)
set(CPACK_PACKAGE_FILE_NAME "ortava-${PROJECT_VERSION}-linux-x86_64")
# The archive unpacks into one folder of the package's name: the program folder.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
