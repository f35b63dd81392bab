# Finds the copyright file of the installed Debian package that ships a file, so that notices
# follow whatever version of a library the build links, without naming versioned packages.
#
# debian_copyright(<out-var> <file> <dev-package>): <file> is a file the build uses (a library,
# a font); <dev-package> is the package scripts/setup.sh installs for it, named when it is missing.
function(debian_copyright out_var file dev_package)
    file(REAL_PATH "${file}" shipped_file)
    execute_process(
        COMMAND dpkg-query --search "${shipped_file}"
        OUTPUT_VARIABLE owners
        RESULT_VARIABLE status
        ERROR_QUIET
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0 OR owners STREQUAL "")
        message(FATAL_ERROR
            "No installed Debian package ships ${shipped_file}: install ${dev_package} "
            "(scripts/setup.sh)")
    endif()
    # "libicu72:amd64: /usr/lib/..." names the package before the architecture and the path.
    string(REGEX REPLACE "[:,].*" "" package "${owners}")
    set(copyright /usr/share/doc/${package}/copyright)
    if(NOT EXISTS ${copyright})
        message(FATAL_ERROR
            "Package ${package} (for ${dev_package}) has no ${copyright}: reinstall ${package}")
    endif()
    set(${out_var} ${copyright} PARENT_SCOPE)
endfunction()
