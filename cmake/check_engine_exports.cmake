# Compares the functions the engine library exports with those its C contract declares, both
# ways: a contract function that a configuration compiled hidden is missing, and an export that no
# declaration names is something the user interface can never call. Run as a script:
#   cmake -DNM=<nm> -DLIBRARY=<libquor_lib.so> -DCONTRACT=<quor_contract.h> -P check_engine_exports.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable NM LIBRARY CONTRACT)
    if(NOT ${variable})
        message(FATAL_ERROR "check_engine_exports: ${variable} is not set")
    endif()
endforeach()

# The declared names: every declaration that carries the export attribute, however it is wrapped
# over lines. Comments and preprocessor lines (the attribute's own definition) are left out.
file(READ ${CONTRACT} contract)
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " contract "${contract}")
string(REGEX REPLACE "//[^\n]*" " " contract "${contract}")
string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\n" contract "${contract}")
string(REGEX MATCHALL "QUOR_EXPORT[^;(]*[^A-Za-z0-9_;(]([A-Za-z_][A-Za-z0-9_]*)[ \t\n]*\\("
       declarations "${contract}")
set(declared)
foreach(declaration IN LISTS declarations)
    string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)[ \t\n]*\\($" name "${declaration}")
    list(APPEND declared ${CMAKE_MATCH_1})
endforeach()
list(REMOVE_DUPLICATES declared)
list(LENGTH declared declared_count)
if(declared_count EQUAL 0)
    message(FATAL_ERROR "check_engine_exports: ${CONTRACT} declares no exported function")
endif()

# The exported names: the library's defined dynamic symbols with C names. The C++ ones are the
# standard library's template instances, which keep their default visibility and which no
# caller of a C contract can name.
execute_process(COMMAND ${NM} --dynamic --defined-only --format=posix ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "check_engine_exports: ${NM} failed on ${LIBRARY}: ${errors}")
endif()
string(REPLACE "\n" ";" symbols "${symbols}")
set(exported)
foreach(line IN LISTS symbols)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_@.]*) [A-Za-z] ")
        set(name ${CMAKE_MATCH_1})
        if(NOT name MATCHES "^_Z")
            list(APPEND exported ${name})
        endif()
    endif()
endforeach()

set(problems)
foreach(name IN LISTS declared)
    if(NOT name IN_LIST exported)
        string(APPEND problems "\n  declared by the contract but not exported: ${name}")
    endif()
endforeach()
foreach(name IN LISTS exported)
    if(NOT name IN_LIST declared)
        string(APPEND problems "\n  exported but not declared by the contract: ${name}")
    endif()
endforeach()
if(problems)
    message(FATAL_ERROR "${LIBRARY} and ${CONTRACT} disagree:${problems}")
endif()
message(STATUS "${declared_count} functions declared and exported")
