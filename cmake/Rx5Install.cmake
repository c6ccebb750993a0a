# Where the toolkit installs (GNUInstallDirs), and how each program finds its own files and the
# two shared libraries from its own folder, in the build tree as under any prefix.

# Debian keeps libraries in the multiarch folder (lib/x86_64-linux-gnu) under any prefix; the
# dynamic linker and pkg-config look there under /usr and /usr/local alike.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
    set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}"
        CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)

# Help, artwork and settings files of the programs. In the build tree (and on a disc) they lie
# beside the program; installed, they lie here.
set(RX5_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/rx5-toolkit")
set(RX5_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/rx5-toolkit")
cmake_path(RELATIVE_PATH RX5_INSTALL_DATADIR BASE_DIRECTORY "${CMAKE_INSTALL_BINDIR}"
           OUTPUT_VARIABLE RX5_DATADIR_FROM_BINDIR)
cmake_path(RELATIVE_PATH CMAKE_INSTALL_LIBDIR BASE_DIRECTORY "${CMAKE_INSTALL_BINDIR}"
           OUTPUT_VARIABLE rx5_libdir_from_bindir)

find_program(RX5_GZIP gzip REQUIRED)

# Installs a program into bin/; it finds the toolkit's libraries in lib/ relative to itself.
function(rx5_install_program target)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${rx5_libdir_from_bindir}")
    install(TARGETS ${target} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endfunction()

# The files a program reads at run time: copied beside it in the build tree (called where the
# program is defined, whose binary folder holds it) and installed into the data folder, under
# the same names.
function(rx5_program_files)
    foreach(file IN LISTS ARGN)
        cmake_path(GET file FILENAME name)
        configure_file(${file} "${CMAKE_CURRENT_BINARY_DIR}/${name}" COPYONLY)
    endforeach()
    install(FILES ${ARGN} DESTINATION "${RX5_INSTALL_DATADIR}")
endfunction()

# A shared library of the toolkit: versioned with its SONAME, its public header under include/
# and a pkg-config file NAME.pc that holds no absolute path, so the tree can move.
function(rx5_install_library target)
    cmake_parse_arguments(ARG "" "HEADER;DESCRIPTION" "" ${ARGN})
    set_target_properties(${target} PROPERTIES
        VERSION "${PROJECT_VERSION}"
        SOVERSION "${PROJECT_VERSION_MAJOR}")
    install(TARGETS ${target}
        LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
    install(FILES "${ARG_HEADER}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")

    set(pc_name "${target}")
    set(pc_description "${ARG_DESCRIPTION}")
    set(root "/prefix")
    cmake_path(RELATIVE_PATH root BASE_DIRECTORY "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig"
               OUTPUT_VARIABLE pc_prefix_from_pcfiledir)
    configure_file("${PROJECT_SOURCE_DIR}/cmake/library.pc.in"
                   "${CMAKE_CURRENT_BINARY_DIR}/${target}.pc" @ONLY)
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${target}.pc"
            DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
endfunction()

# Installs `source` compressed with gzip -9n (no name or time inside, so the result depends on
# the content alone, as Debian wants for manual pages and changelogs) into `destination`. The
# target `name` makes it with the default build.
function(rx5_install_gzipped name source destination)
    cmake_path(GET source FILENAME file)
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/gzipped")
    add_custom_command(OUTPUT "${folder}/${file}.gz"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
        COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${folder}/${file}"
        COMMAND "${RX5_GZIP}" -9nf "${folder}/${file}"
        DEPENDS "${source}"
        VERBATIM)
    add_custom_target(${name} ALL DEPENDS "${folder}/${file}.gz")
    install(FILES "${folder}/${file}.gz" DESTINATION "${destination}")
endfunction()
