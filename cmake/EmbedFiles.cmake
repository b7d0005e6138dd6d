# Embeds every file of a directory with a given extension into a generated C++ source, as a
# function returning {name, text} pairs (the name is the file name without extension). The
# statement catalogue and the schema scripts are kept as plain .sql files for review and
# shipped inside the library this way.
#
# consumidor_embed_files(<target> <namespace> <function> <dir> <extension>)
# defines `const std::vector<consumidor::core::EmbeddedFile>& <function>();` (see
# core/EmbeddedFile.h) in namespace consumidor::<namespace>.
function(consumidor_embed_files target namespace function dir extension)
    file(GLOB files CONFIGURE_DEPENDS "${dir}/*.${extension}")
    list(SORT files)
    # The texts are read here, at configure time: an edited file must configure again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
    set(out "${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp")
    set(body "// Generated from ${dir}; edit those files, not this one.\n")
    string(APPEND body "#include <vector>\n\n#include \"core/EmbeddedFile.h\"\n\n")
    string(APPEND body "namespace consumidor::${namespace} {\n\nusing core::EmbeddedFile;\n\n")
    string(APPEND body "const std::vector<EmbeddedFile>& ${function}() {\n")
    string(APPEND body "    static const std::vector<EmbeddedFile> files = {\n")
    foreach(f IN LISTS files)
        get_filename_component(name "${f}" NAME_WE)
        file(READ "${f}" text)
        string(APPEND body "        {\"${name}\", R\"embedded_file(${text})embedded_file\"},\n")
    endforeach()
    string(APPEND body "    };\n    return files;\n}\n\n}  // namespace consumidor::${namespace}\n")
    file(WRITE "${out}.tmp" "${body}")
    file(COPY_FILE "${out}.tmp" "${out}" ONLY_IF_DIFFERENT)
    target_sources(${target} PRIVATE "${out}")
endfunction()
