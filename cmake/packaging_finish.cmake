# Run by CPack once it has installed a package's files into its staging folder (one folder per
# component), before it packs them; what Debian's own tools (dh_strip, dh_installman) would do:
# - the programs, already stripped of their symbols (CPACK_STRIP_FILES), lose the compiler's
#   .comment and .note sections too;
# - the manual pages are compressed (gzip -9n: best compression, no name or time stamp, so the
#   same page gives the same bytes).
find_program(strip_program strip)
foreach(dir games sbin bin)
  file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/*/usr/${dir}/*")
  foreach(program ${programs})
    execute_process(COMMAND "${strip_program}" --remove-section=.comment --remove-section=.note "${program}"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "strip ${program} failed")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*.[1-9]")
list(FILTER pages INCLUDE REGEX "/share/man/man[1-9]/[^/]+\\.[1-9]$")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed")
  endif()
endforeach()
