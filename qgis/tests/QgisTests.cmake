# The tests of the QGIS plugin: the provider in qgis.core without a display
# (test_provider.py), its algorithms run by qgis_process (test_qgis_process.py)
# and from their toolbox dialogs offscreen (test_toolbox_dialog.py),
# on the plugin and the module as the build laid them out. Where QGIS is not
# installed they are skipped, saying so. Their values are compared to the
# last bit, so the module computes them exactly (its double arrays have tests
# of their own).
set_property(DIRECTORY PROPERTY LABELS qgis)
foreach(test plugin:provider process:qgis_process dialog:toolbox_dialog)
  string(REPLACE ":" ";" test ${test})
  list(GET test 0 name)
  list(GET test 1 file)
  add_test(NAME qgis_${name}_test
           COMMAND ${ORTAVA_PYTHON_EXECUTABLE} -m pytest -q -rs -p no:cacheprovider
                   ${CMAKE_CURRENT_LIST_DIR}/test_${file}.py)
  set_tests_properties(qgis_${name}_test PROPERTIES TIMEOUT 120
    SKIP_REGULAR_EXPRESSION "QGIS is not installed"
    ENVIRONMENT "PYTHONPATH=${CMAKE_BINARY_DIR}/python:${CMAKE_BINARY_DIR}/qgis;QGIS_PLUGINPATH=${CMAKE_BINARY_DIR}/qgis;QT_QPA_PLATFORM=offscreen;ORTAVA_KERNEL=exact;ORTAVA_BATCH_PROGRAM=$<TARGET_FILE:tellumap_2008Z-batch>")
endforeach()

# The installed plugin finds the module, the batch program and the model of
# its own installation.
add_test(NAME qgis_installed_plugin_test
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-installed-plugin ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
set_tests_properties(qgis_installed_plugin_test PROPERTIES RESOURCE_LOCK build_install LABELS packaging
                     SKIP_RETURN_CODE 77)
