# The layers the build keeps. A library offers its users the headers of its own folder under
# the names they are included by ("common/address_text.h"), and nothing else of the tree, so a
# target that includes a header of a library it does not link fails to compile. Each folder's
# headers are reached through a folder of forwarding headers in the build tree, the way Bazel
# offers a library's headers (its "virtual includes"); the headers themselves stay where they
# are. Which folder may use which is written in the DEPS files (scripts/check-includes.py).

# Gives `target` the headers of the source folder FOLDER, named from the top of the tree (the
# current folder when left out): PUBLIC also to what links it, PRIVATE to itself alone.
function(rx5_folder_headers target scope)
    cmake_parse_arguments(ARG "" "FOLDER" "" ${ARGN})
    if(NOT ARG_FOLDER)
        cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY "${PROJECT_SOURCE_DIR}"
                   OUTPUT_VARIABLE ARG_FOLDER)
    endif()
    string(REPLACE "/" "." root_name "${ARG_FOLDER}")
    set(root "${PROJECT_BINARY_DIR}/folder_headers/${root_name}")
    get_property(made GLOBAL PROPERTY "rx5_folder_headers_${root_name}")
    if(NOT made)
        set_property(GLOBAL PROPERTY "rx5_folder_headers_${root_name}" TRUE)
        set(source "${PROJECT_SOURCE_DIR}/${ARG_FOLDER}")
        set(forwarders "${root}/${ARG_FOLDER}")
        # A header added to or removed from the folder makes the build configure anew.
        file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${source}" "${source}/*.h")
        file(GLOB made_before RELATIVE "${forwarders}" "${forwarders}/*.h")
        foreach(header IN LISTS made_before)
            if(NOT header IN_LIST headers)
                file(REMOVE "${forwarders}/${header}")
            endif()
        endforeach()
        foreach(header IN LISTS headers)
            # Written only when it changes, so that a new configuration rebuilds nothing.
            file(CONFIGURE OUTPUT "${forwarders}/${header}"
                 CONTENT "#include \"${source}/${header}\"\n" @ONLY)
        endforeach()
    endif()
    target_include_directories(${target} ${scope} "${root}")
endfunction()
