# Writes the bash completion of the command from what its --help prints, so the two never
# disagree: cmake -DKORVANE=<binary> -DOUTPUT=<file> -P BashCompletion.cmake
# Subcommands and options complete by name, options with a fixed set of values ("{a,b}") by
# value; everything else falls back to file names.
include(${CMAKE_CURRENT_LIST_DIR}/HelpText.cmake)

# Of help <prefix>: the option names (<out>_NAMES), the "sub:--opt" keys of options that take a
# value (<out>_VALUED) and, per option with fixed values, a case arm (<out>_CHOICES).
function(collect_options prefix sub out)
  set(names "")
  set(valued "")
  set(choices "")
  if(${prefix}_SECTIONS GREATER 0)
    math(EXPR last "${${prefix}_SECTIONS} - 1")
    foreach(i RANGE ${last})
      if(NOT DEFINED ${prefix}_${i}_ITEMS)
        continue()
      endif()
      math(EXPR last_item "${${prefix}_${i}_ITEMS} - 1")
      foreach(j RANGE ${last_item})
        set(term "${${prefix}_${i}_${j}_TERM}")
        if(NOT term MATCHES "^(-[^ ]*)( (.*))?$")
          continue()
        endif()
        string(REPLACE "," ";" option_names "${CMAKE_MATCH_1}")
        set(argument "${CMAKE_MATCH_3}")
        list(APPEND names ${option_names})
        # A value is a type word in capitals (TEXT, UINT, TEXT:FILE); "Excludes: -q" is no value.
        if(argument MATCHES "^[A-Z][A-Z0-9_]*([:= ]|$)")
          set(keys "")
          foreach(name ${option_names})
            list(APPEND keys "${sub}:${name}")
          endforeach()
          list(APPEND valued ${keys})
          if(argument MATCHES "{([^}]*)}")
            string(REPLACE "," " " values "${CMAKE_MATCH_1}")
            string(REPLACE ";" "|" pattern "${keys}")
            string(APPEND choices
              "        ${pattern}) COMPREPLY=($(compgen -W \"${values}\" -- \"$cur\")); return ;;\n")
          endif()
        endif()
      endforeach()
    endforeach()
  endif()
  set(${out}_NAMES "${names}" PARENT_SCOPE)
  set(${out}_VALUED "${valued}" PARENT_SCOPE)
  set(${out}_CHOICES "${choices}" PARENT_SCOPE)
endfunction()

# Of help <prefix>: the entries of its "Rules ..." section (the check's rule identifiers), as a
# case arm that completes them after --rule, and the levels after "ID=" (bash splits at "=").
function(collect_rules prefix sub out)
  set(arms "")
  if(${prefix}_SECTIONS GREATER 0)
    math(EXPR last "${${prefix}_SECTIONS} - 1")
    foreach(i RANGE ${last})
      if(NOT "${${prefix}_${i}_TITLE}" MATCHES "^Rules" OR NOT DEFINED ${prefix}_${i}_ITEMS)
        continue()
      endif()
      set(ids "")
      math(EXPR last_item "${${prefix}_${i}_ITEMS} - 1")
      foreach(j RANGE ${last_item})
        if(NOT "${${prefix}_${i}_${j}_TERM}" STREQUAL "")
          list(APPEND ids "${${prefix}_${i}_${j}_TERM}")
        endif()
      endforeach()
      string(REPLACE ";" " " ids "${ids}")
      string(APPEND arms
        "        ${sub}:--rule) COMPREPLY=($(compgen -W \"${ids}\" -- \"$cur\")); return ;;\n"
        "        ${sub}:=) if [[ \${COMP_WORDS[COMP_CWORD-3]} == --rule ]]; then\n"
        "            COMPREPLY=($(compgen -W \"off note warning error\" -- \"$cur\")); return\n"
        "        fi ;;\n")
    endforeach()
  endif()
  set(${out} "${arms}" PARENT_SCOPE)
endfunction()

korvane_read_help(${KORVANE} main)
korvane_help_subcommands(main subcommands)
collect_options(main "" top)
set(valued ${top_VALUED})
set(choices "${top_CHOICES}")
string(REPLACE ";" " " top_words "${top_NAMES}")
set(option_arms "        '') COMPREPLY=($(compgen -W \"${top_words}\" -- \"$cur\")) ;;\n")
foreach(sub ${subcommands})
  korvane_read_help(${KORVANE} help_${sub} ${sub})
  collect_options(help_${sub} ${sub} opt_${sub})
  collect_rules(help_${sub} ${sub} rules_${sub})
  string(APPEND choices "${rules_${sub}}")
  list(APPEND valued ${opt_${sub}_VALUED})
  string(APPEND choices "${opt_${sub}_CHOICES}")
  string(REPLACE ";" " " words "${opt_${sub}_NAMES}")
  string(APPEND option_arms "        ${sub}) COMPREPLY=($(compgen -W \"${words}\" -- \"$cur\")) ;;\n")
endforeach()
string(REPLACE ";" "|" sub_pattern "${subcommands}")
string(REPLACE ";" " " sub_words "${subcommands}")
string(REPLACE ";" "|" valued_pattern "${valued}")
if(valued_pattern STREQUAL "")
  set(valued_pattern "-")
endif()
if(sub_pattern STREQUAL "")
  set(sub_pattern "-")
endif()

file(WRITE "${OUTPUT}" "# bash completion for korvane; generated from the output of korvane --help.
_korvane() {
    local cur=\${COMP_WORDS[COMP_CWORD]} prev=\${COMP_WORDS[COMP_CWORD-1]} sub='' i
    COMPREPLY=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        case \${COMP_WORDS[i]} in
            ${sub_pattern}) sub=\${COMP_WORDS[i]}; break ;;
        esac
    done
    case \"$sub:$prev\" in
${choices}        ${valued_pattern}) return ;;
    esac
    if [[ $cur == -* ]]; then
        case $sub in
${option_arms}        esac
    elif [[ -z $sub ]]; then
        COMPREPLY=($(compgen -W \"${sub_words}\" -- \"$cur\"))
    fi
}
complete -o default -F _korvane korvane
")
