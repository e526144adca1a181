# Each layer of src/ is its own library, and sees only the layers it links.
# A layer's headers are reached as "<layer>/<file>.h" through an include root that
# holds that layer alone, so including a header of a layer above fails to compile,
# and calling into it fails to link.
function(tavelor_layer_includes target layer)
    set(root ${PROJECT_BINARY_DIR}/layers/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
               ${PROJECT_BINARY_DIR}/generated/tavelor/version.h @ONLY)
