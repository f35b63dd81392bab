# Runs the code generator that turns the engine type descriptions into the C contract, the
# application's records and bridge, and the stand-in engine's mirror.
set(KELVORA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(codegen_dir ${CMAKE_SOURCE_DIR}/codegen)
set(schema_dir ${CMAKE_SOURCE_DIR}/src/quor/api/schema)

file(GLOB schema_files CONFIGURE_DEPENDS ${schema_dir}/*.py)
file(GLOB codegen_files CONFIGURE_DEPENDS ${codegen_dir}/*.py ${codegen_dir}/*.h)

set(KELVORA_APP_GENERATED_SOURCES
    ${KELVORA_GENERATED_DIR}/app/quor/qbr_generated.cpp
    ${KELVORA_GENERATED_DIR}/app/quor/qbr_generated_io.cpp)
set(app_generated_headers
    ${KELVORA_GENERATED_DIR}/app/quor/qbr_generated.h
    ${KELVORA_GENERATED_DIR}/app/quor/qbr_generated_io.h)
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

add_custom_command(
    OUTPUT ${KELVORA_GENERATED_DIR}/contract/quor_contract.h
           ${KELVORA_APP_GENERATED_SOURCES} ${app_generated_headers}
           ${KELVORA_ENGINE_GENERATED_SOURCES} ${engine_generated_headers}
    COMMAND ${Python3_EXECUTABLE} ${codegen_dir}/generate.py
            --schema ${schema_dir} --prelude ${codegen_dir}/contract_prelude.h
            --out ${KELVORA_GENERATED_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch_nocreate ${KELVORA_GENERATED_DIR}/contract/quor_contract.h
            ${KELVORA_APP_GENERATED_SOURCES} ${app_generated_headers}
            ${KELVORA_ENGINE_GENERATED_SOURCES} ${engine_generated_headers}
    DEPENDS ${schema_files} ${codegen_files}
    COMMENT "Generating the engine contract, records and bridge"
    VERBATIM)
add_custom_target(kelvora_codegen DEPENDS ${KELVORA_GENERATED_DIR}/contract/quor_contract.h)
