set(PALVENOR_ADWAITA_DIR "/usr/share/icons/Adwaita" CACHE PATH "Adwaita icon theme the symbols come from")
set(PALVENOR_INTER_DIR "/usr/share/fonts/opentype/inter" CACHE PATH "Inter fonts the kit's digits come from")

# Bundles every icon of a symbol table (see symbols.txt) as ":/palvenor/symbols/<name>.svg". Each
# symbol gets a copy of its icon under its own name, so that several symbols may share an icon.
function(palvenor_symbol_resources target table)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}")
  file(STRINGS "${table}" lines REGEX "^[^#]")
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}_symbols")
  set(files)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^([^ \t]+)[ \t]+([^ \t]+)" matched "${line}")
    if(NOT matched)
      continue()
    endif()
    set(icon "${PALVENOR_ADWAITA_DIR}/scalable/${CMAKE_MATCH_2}-symbolic.svg")
    if(NOT EXISTS "${icon}")
      message(FATAL_ERROR "Symbol ${CMAKE_MATCH_1}: ${icon} is missing (install adwaita-icon-theme)")
    endif()
    configure_file("${icon}" "${folder}/${CMAKE_MATCH_1}.svg" COPYONLY)
    list(APPEND files "${folder}/${CMAKE_MATCH_1}.svg")
  endforeach()
  qt_add_resources(${target} "${target}_symbols" PREFIX "/palvenor/symbols" BASE "${folder}" FILES ${files})
endfunction()

# Inter's digits differ in width; its tabular forms sit behind the "tnum" feature, which
# Qt 6.4 cannot ask for. So a small font of Inter's tabular digits is made at build time and
# placed first in the family list of tabular styles: digits come from it, the rest from Inter.
function(palvenor_tabular_digit_fonts target)
  set(python_candidates /usr/bin/python3)
  find_program(path_python python3)
  if(path_python)
    list(APPEND python_candidates "${path_python}")
  endif()
  set(python "")
  foreach(candidate IN LISTS python_candidates)
    execute_process(COMMAND "${candidate}" -c "import fontTools"
                    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(NOT failed)
      set(python "${candidate}")
      break()
    endif()
  endforeach()
  if(NOT python)
    message(FATAL_ERROR "Python 3 with fontTools is needed (install python3-fonttools)")
  endif()

  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/make_tabular_digits.py")
  set(fonts)
  foreach(weight Regular Medium SemiBold Bold)
    set(source "${PALVENOR_INTER_DIR}/Inter-${weight}.otf")
    if(NOT EXISTS "${source}")
      message(FATAL_ERROR "${source} is missing (install fonts-inter)")
    endif()
    set(output "${CMAKE_CURRENT_BINARY_DIR}/fonts/PalvenorTabularDigits-${weight}.otf")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/fonts"
      COMMAND "${python}" "${script}" "${source}" "${output}" "Palvenor Tabular Digits" "${weight}"
      DEPENDS "${source}" "${script}"
      VERBATIM)
    list(APPEND fonts "${output}")
  endforeach()
  qt_add_resources(${target} "${target}_fonts" PREFIX "/palvenor/fonts"
                   BASE "${CMAKE_CURRENT_BINARY_DIR}/fonts" FILES ${fonts})
endfunction()
