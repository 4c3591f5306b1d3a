# Every layer gets an include root of its own in the build tree, holding links to its folders, so
# that "engine/Engine.h" keeps its spelling while a layer can only reach the layers it links.
# The repository root is on no include path: an engine file that includes a game or front-end
# header fails to build instead of quietly growing a dependency the wrong way.
set(HEXFRAY_INCLUDE_ROOTS "${PROJECT_BINARY_DIR}/include")

# hexfray_link(<link> <path>): <link> points at <path> of the repository (a folder or a file);
# one that already does is left alone, so configure touches nothing a build depends on.
function(hexfray_link link path)
  set(points_to "")
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" points_to)
  endif()
  if(NOT points_to STREQUAL "${PROJECT_SOURCE_DIR}/${path}")
    get_filename_component(parent "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(REMOVE "${link}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${path}" "${link}" SYMBOLIC)
  endif()
endfunction()

# hexfray_layer_links(<layer> <folder>...): links each folder of the repository into the layer's
# root. A folder that does not exist yet gets a dangling link that starts to resolve once someone
# creates it, so configure never depends on it.
function(hexfray_layer_links layer)
  set(root "${HEXFRAY_INCLUDE_ROOTS}/${layer}")
  file(MAKE_DIRECTORY "${root}")
  foreach(folder IN LISTS ARGN)
    hexfray_link("${root}/${folder}" "${folder}")
  endforeach()
endfunction()

# hexfray_layer_file_links(<layer> <file>...): the layer's root holds a link to each file, at its
# path from the repository's root, and nothing else (a file that left the layer loses its link).
function(hexfray_layer_file_links layer)
  set(root "${HEXFRAY_INCLUDE_ROOTS}/${layer}")
  file(MAKE_DIRECTORY "${root}")
  file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
  foreach(link IN LISTS present)
    if(NOT link IN_LIST ARGN)
      file(REMOVE "${root}/${link}")
    endif()
  endforeach()
  foreach(file IN LISTS ARGN)
    hexfray_link("${root}/${file}" "${file}")
  endforeach()
endfunction()

# hexfray_layer_root(<target> <layer> <folder>...): the layer's links, and the target's one root.
function(hexfray_layer_root target layer)
  hexfray_layer_links(${layer} ${ARGN})
  target_include_directories(${target} PUBLIC "${HEXFRAY_INCLUDE_ROOTS}/${layer}")
endfunction()

# hexfray_layer_probe(<target> <header>): a test that compiles a file of <target>'s layer
# including <header> and passes only when the compiler cannot find that header.
function(hexfray_layer_probe target header)
  if(NOT EXISTS "${PROJECT_SOURCE_DIR}/${header}")
    message(FATAL_ERROR "layer probe: ${header} does not exist, so its probe would prove nothing")
  endif()
  string(MAKE_C_IDENTIFIER "probe_${target}_${header}" probe)
  set(source "${PROJECT_BINARY_DIR}/layer_probes/${probe}.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "#include \"${header}\"\n")
  add_library(${probe} OBJECT EXCLUDE_FROM_ALL "${source}")
  target_link_libraries(${probe} PRIVATE ${target})
  string(REPLACE "." "\\." pattern "${header}")
  add_test(NAME "Layers.${target}_cannot_include_${header}"
           COMMAND ${CMAKE_COMMAND} --build "${PROJECT_BINARY_DIR}" --target ${probe})
  # Only a missing header counts: a probe that fails for any other reason proves nothing.
  set_tests_properties("Layers.${target}_cannot_include_${header}" PROPERTIES
    PASS_REGULAR_EXPRESSION "${pattern}'?:? (No such file or directory|file not found)"
    RESOURCE_LOCK hexfray_build_tree)
endfunction()
