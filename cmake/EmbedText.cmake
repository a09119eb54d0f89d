# Turns text files into C++ sources so the libraries carry their schemas and
# templates inside the binary: korvane_embed_text(<target> <namespace> <symbol> <file>)
# defines `extern const std::string_view <namespace>::<symbol>`.
function(korvane_embed_text target ns symbol file)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DNS=${ns} -DSYMBOL=${symbol}
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedTextRun.cmake"
    DEPENDS "${file}" "${PROJECT_SOURCE_DIR}/cmake/EmbedTextRun.cmake"
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()

# The SHA-256 digest of a file as hexadecimal text: korvane_embed_digest(<target> <namespace>
# <symbol> <file>) defines `extern const std::string_view <namespace>::<symbol>`.
function(korvane_embed_digest target ns symbol file)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DNS=${ns} -DSYMBOL=${symbol}
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedDigestRun.cmake"
    DEPENDS "${file}" "${PROJECT_SOURCE_DIR}/cmake/EmbedDigestRun.cmake"
    COMMENT "Digesting ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
