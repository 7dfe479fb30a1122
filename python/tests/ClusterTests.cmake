# The tests of ortava.dask and of python3 -m ortava.cluster (test_dask*.py,
# test_cluster*.py), on the package as the build laid it out. Each test file
# starts a local Dask cluster of three worker processes on 127.0.0.1, without
# a dashboard, and stops it at its end; the timeout bounds a cluster that
# would hang.
file(GLOB ortava_cluster_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_dask*.py
     ${CMAKE_CURRENT_LIST_DIR}/test_cluster*.py)
add_test(NAME python_cluster_test
         COMMAND ${Python3_EXECUTABLE} -m pytest -q -p no:cacheprovider ${ortava_cluster_tests})
set_tests_properties(python_cluster_test PROPERTIES TIMEOUT 240
  ENVIRONMENT "PYTHONPATH=${CMAKE_BINARY_DIR}/python;ORTAVA_BATCH_PROGRAM=$<TARGET_FILE:tellumap_2008Z-batch>")
