# The target threads_tests builds what the tests labelled threads need (the
# targets of every folder that gives its tests that label, and what those
# targets depend on), so that ThreadSanitizer's build (scripts/sanitize)
# compiles no test it does not run. The label stays the one rule: a folder
# that starts labelling its tests threads is in the target without more.
function(ortava_threads_folders dir out)
  set(found ${${out}})
  get_property(labels DIRECTORY ${dir} PROPERTY LABELS)
  if("threads" IN_LIST labels)
    list(APPEND found ${dir})
  endif()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    ortava_threads_folders(${subdir} found)
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(ortava_threads_dirs)
ortava_threads_folders(${PROJECT_SOURCE_DIR} ortava_threads_dirs)
add_custom_target(threads_tests)
foreach(dir IN LISTS ortava_threads_dirs)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  if(targets)
    add_dependencies(threads_tests ${targets})
  endif()
endforeach()
