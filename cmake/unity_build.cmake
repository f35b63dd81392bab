# Unity builds for CI's build from scratch (KELVORA_CI_BUILD): each target compiles its sources in
# batches of a few, with far less header parsing and template code generated again and again.
# The batches include their sources by paths relative to themselves, so that ccache (with
# CCACHE_BASEDIR) reuses their objects in a clone at another path; CMake's own unity batches name
# absolute paths. Sources of one target must not define the same name in their anonymous
# namespaces; a source marked SKIP_UNITY_BUILD_INCLUSION keeps an object of its own.
set(KELVORA_UNITY_BATCH_SIZE 8)

function(kelvora_unity_build target)
    if(NOT KELVORA_CI_BUILD)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(members)
    foreach(source IN LISTS sources)
        get_source_file_property(own_object ${source} SKIP_UNITY_BUILD_INCLUSION)
        if(source MATCHES "\\.cpp$" AND NOT own_object)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
            list(APPEND members ${path})
        endif()
    endforeach()
    # Compiled through the batches only.
    set_source_files_properties(${members} PROPERTIES HEADER_FILE_ONLY ON)

    set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/unity/${target})
    set(batches)
    set(content)
    set(count 0)
    list(LENGTH members remaining)
    foreach(path IN LISTS members)
        file(RELATIVE_PATH relative ${batch_dir} ${path})
        string(APPEND content "#include \"${relative}\"\n")
        math(EXPR count "${count} + 1")
        math(EXPR remaining "${remaining} - 1")
        if(count EQUAL KELVORA_UNITY_BATCH_SIZE OR remaining EQUAL 0)
            list(LENGTH batches index)
            set(batch ${batch_dir}/unity_${index}.cpp)
            # Rewritten only when its list changes, so that a new configure rebuilds nothing.
            file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
            list(APPEND batches ${batch})
            set(content)
            set(count 0)
        endif()
    endforeach()
    target_sources(${target} PRIVATE ${batches})
endfunction()
