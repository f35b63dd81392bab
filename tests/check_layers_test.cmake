# Runs the layer check on small trees: it passes a clean one and refuses the same tree with one
# include planted that reaches up the layers, however the include is spelt. Run as a script:
#   cmake -DCHECK=<repository>/cmake/check_layers.cmake -DWORK_DIR=<scratch folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)

# The clean tree, "file|text": includes of a file's own layer and those below it in several
# spellings, the generated headers where the build writes them, and the host above everything.
set(clean_tree
    "src/core/log.h|#include <vector>"
    "src/quor/ports.h|#include \"quor_contract.h\""
    "src/quor/bridge.h|#include \"quor/api/scene.h\""
    "src/widgets/button.h|#include <core/log.h>"
    "src/pages/home/home_page.h|#include \"../../widgets/button.h\""
    "src/pages/home/home_page.cpp|#  include \"home_page.h\""
    "src/app_menu.h|#include \"pages/home/home_page.h\""
    "src/l10n/messages.py|TEXTS = {}"
    "host/main_window.h|#include \"app_menu.h\""
    "build/generated/app/quor/api/scene.h|#include \"quor_contract.h\""
    "build/generated/contract/quor_contract.h|#pragma once")

# name|the source folder checked|the file planted in the clean tree|its text|what the check must
# report, empty where it must pass
set(cases
    "nothing planted|src|||"
    "a page names the shell|src|src/pages/home/menu_link.cpp|#include \"app_menu.h\"|src/pages/home/menu_link.cpp (pages) includes \"app_menu.h\", which is src/app_menu.h (shell)"
    "a page names the shell in angle brackets|src|src/pages/home/menu_link.cpp|#include <app_menu.h>|src/pages/home/menu_link.cpp (pages) includes <app_menu.h>, which is src/app_menu.h (shell)"
    "a page reaches the shell by a relative path|src|src/pages/home/menu_link.cpp|#include \"../../app_menu.h\"|src/pages/home/menu_link.cpp (pages) includes \"../../app_menu.h\", which is src/app_menu.h (shell)"
    "a space after the hash|src|src/pages/home/menu_link.cpp|# include \"app_menu.h\"|src/pages/home/menu_link.cpp (pages) includes \"app_menu.h\", which is src/app_menu.h (shell)"
    "the core names a generated header of the bridge|src|src/core/scene_name.h|#include \"quor/api/scene.h\"|src/core/scene_name.h (core) includes \"quor/api/scene.h\", which is build/generated/app/quor/api/scene.h (quor)"
    "the shell reaches into the host|src|src/window_link.cpp|#include \"../host/main_window.h\"|src/window_link.cpp (shell) includes \"../host/main_window.h\", which is host/main_window.h (host)"
    "a source folder without C++ files|src/l10n|||No C++ files in the source folder"
    "a source folder that is not there|lib|||The folder to check is not there")

set(tree ${WORK_DIR}/tree)
set(failures "")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 source)
    list(GET fields 2 planted)
    list(GET fields 3 planted_text)
    list(GET fields 4 expected)

    file(REMOVE_RECURSE ${tree})
    foreach(entry IN LISTS clean_tree)
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 path)
        list(GET entry 1 text)
        file(WRITE ${tree}/${path} "${text}\n")
    endforeach()
    if(planted)
        file(WRITE ${tree}/${planted} "${planted_text}\n")
    endif()

    execute_process(
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree}/${source}
                -DGENERATED_DIR=${tree}/build/generated/app -DHOST_DIR=${tree}/host
                "-DINCLUDE_DIRS=${tree}/${source}|${tree}/build/generated/app|${tree}/build/generated/contract"
                -P ${CHECK}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(expected STREQUAL "")
        if(NOT result EQUAL 0)
            string(APPEND failures "${name}: refused\n${output}\n")
        endif()
    elseif(result EQUAL 0)
        string(APPEND failures "${name}: passed\n")
    else()
        string(FIND "${output}" "${expected}" at)
        if(at EQUAL -1)
            string(APPEND failures "${name}: refused without saying\n    ${expected}\n${output}\n")
        endif()
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "The layer check went wrong:\n${failures}")
endif()
