# Runs the code generators: the engine type descriptions become the C contract, the application's
# records and bridge, and the stand-in engine's mirror; the message catalogue becomes the
# application's texts.
set(KELVORA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(codegen_dir ${CMAKE_SOURCE_DIR}/codegen)
set(schema_dir ${CMAKE_SOURCE_DIR}/src/quor/api/schema)

# Generated files are formatted like the rest of the code.
find_program(KELVORA_CLANG_FORMAT NAMES clang-format clang-format-14)
if(NOT KELVORA_CLANG_FORMAT)
    message(FATAL_ERROR "clang-format not found: the code generator formats its output with it. "
                        "Install the Debian package clang-format (scripts/setup.sh does).")
endif()

file(GLOB schema_files CONFIGURE_DEPENDS ${schema_dir}/*.py)
file(GLOB codegen_files CONFIGURE_DEPENDS ${codegen_dir}/*.py ${codegen_dir}/*.h)

set(KELVORA_APP_GENERATED_SOURCES
    ${KELVORA_GENERATED_DIR}/app/quor/qbr_generated.cpp
    ${KELVORA_GENERATED_DIR}/app/quor/qbr_generated_io.cpp)
set(app_generated_headers
    ${KELVORA_GENERATED_DIR}/app/quor/qbr_generated.h
    ${KELVORA_GENERATED_DIR}/app/quor/qbr_generated_io.h
    ${KELVORA_GENERATED_DIR}/app/quor/qbr_decoder_table.inc)
foreach(schema_file IN LISTS schema_files)
    get_filename_component(module ${schema_file} NAME_WE)
    list(APPEND KELVORA_APP_GENERATED_SOURCES ${KELVORA_GENERATED_DIR}/app/quor/api/${module}.cpp)
    list(APPEND app_generated_headers ${KELVORA_GENERATED_DIR}/app/quor/api/${module}.h)
endforeach()

set(KELVORA_ENGINE_GENERATED_SOURCES
    ${KELVORA_GENERATED_DIR}/engine/engine_codec.cpp
    ${KELVORA_GENERATED_DIR}/engine/engine_wire.cpp
    ${KELVORA_GENERATED_DIR}/engine/engine_exports.cpp)
set(engine_generated_headers
    ${KELVORA_GENERATED_DIR}/engine/engine_types.h
    ${KELVORA_GENERATED_DIR}/engine/engine_codec.h
    ${KELVORA_GENERATED_DIR}/engine/engine_wire.h
    ${KELVORA_GENERATED_DIR}/engine/engine_ops.h)

# The generator rewrites only the files whose text changed; as byproducts of a stamp, the others
# keep their times and rebuild nothing.
set(codegen_stamp ${KELVORA_GENERATED_DIR}/codegen.stamp)
add_custom_command(
    OUTPUT ${codegen_stamp}
    BYPRODUCTS ${KELVORA_GENERATED_DIR}/contract/quor_contract.h
               ${KELVORA_APP_GENERATED_SOURCES} ${app_generated_headers}
               ${KELVORA_ENGINE_GENERATED_SOURCES} ${engine_generated_headers}
    COMMAND ${Python3_EXECUTABLE} ${codegen_dir}/generate.py
            --schema ${schema_dir} --prelude ${codegen_dir}/contract_prelude.h
            --out ${KELVORA_GENERATED_DIR} --clang-format ${KELVORA_CLANG_FORMAT}
    COMMAND ${CMAKE_COMMAND} -E touch ${codegen_stamp}
    DEPENDS ${schema_files} ${codegen_files} ${CMAKE_SOURCE_DIR}/.clang-format
    COMMENT "Generating the engine contract, records and bridge"
    VERBATIM)

# The application's texts: the members of AppLocalizations and both languages' patterns, from the
# message catalogue.
set(l10n_catalogue ${CMAKE_SOURCE_DIR}/src/l10n/messages.py)
set(l10n_members ${KELVORA_GENERATED_DIR}/app/l10n/app_localizations_members.inc)
set(l10n_source ${KELVORA_GENERATED_DIR}/app/l10n/app_localizations_messages.cpp)
list(APPEND KELVORA_APP_GENERATED_SOURCES ${l10n_source})
set(l10n_stamp ${KELVORA_GENERATED_DIR}/l10n.stamp)
add_custom_command(
    OUTPUT ${l10n_stamp}
    BYPRODUCTS ${l10n_members} ${l10n_source}
    COMMAND ${Python3_EXECUTABLE} ${codegen_dir}/generate_l10n.py
            --catalogue ${l10n_catalogue}
            --out ${KELVORA_GENERATED_DIR} --clang-format ${KELVORA_CLANG_FORMAT}
    COMMAND ${CMAKE_COMMAND} -E touch ${l10n_stamp}
    DEPENDS ${l10n_catalogue} ${codegen_files} ${CMAKE_SOURCE_DIR}/.clang-format
    COMMENT "Generating the application's texts"
    VERBATIM)
add_custom_target(kelvora_codegen DEPENDS ${codegen_stamp} ${l10n_stamp})
