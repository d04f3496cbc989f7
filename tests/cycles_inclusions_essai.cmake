# Runs the include cycle check (cycles_inclusions.cmake) on the small trees of
# tests/data/cycles and compares its verdict and the cycles it names with those of each tree.
# Run as: cmake -DSCRIPT=<cycles_inclusions.cmake> -DARBRES=<tests/data/cycles> -P cycles_inclusions_essai.cmake

set(echecs "")

# Checks the tree `arbre`: the check passes when `reussit` is TRUE, fails otherwise, and
# prints exactly the cycle lines that follow (in any order) with, for each cycle, the
# include lines that close it (given in TEMOINS).
function(essai arbre reussit)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ARBRES}/${arbre} -P ${SCRIPT}
                  RESULT_VARIABLE code OUTPUT_VARIABLE sortie ERROR_VARIABLE sortie)
  set(fautes "")
  if(reussit AND NOT code EQUAL 0)
    list(APPEND fautes "the check failed")
  elseif(NOT reussit AND code EQUAL 0)
    list(APPEND fautes "the check passed")
  endif()
  string(REPLACE ";" "," sortie_liste "${sortie}")
  string(REPLACE "\n" ";" lignes "${sortie_liste}")
  set(cycles "")
  foreach(l ${lignes})
    if(l MATCHES "^include cycle between")
      list(APPEND cycles "${l}")
    endif()
  endforeach()
  set(attendus ${ARGN})
  list(SORT cycles)
  list(SORT attendus)
  if(NOT "${cycles}" STREQUAL "${attendus}")
    string(REPLACE ";" "\n    " vus "${cycles}")
    string(REPLACE ";" "\n    " voulus "${attendus}")
    list(APPEND fautes "cycles printed:\n    ${vus}\n  expected:\n    ${voulus}")
  endif()
  foreach(t ${TEMOINS})
    string(FIND "${sortie}" "\n    ${t}\n" ou)
    if(ou EQUAL -1)
      list(APPEND fautes "include line not named: ${t}")
    endif()
  endforeach()
  if(fautes)
    string(REPLACE ";" "\n  " texte "${fautes}")
    set(echecs "${echecs}${arbre}:\n  ${texte}\n--- output:\n${sortie}\n" PARENT_SCOPE)
  endif()
endfunction()

# Layers, a diamond, a header and its source including each other, relative, generated,
# system and commented-out includes, and the folders that do not exist.
set(TEMOINS "")
essai(sans_cycle TRUE)

# Two module cycles through astro/a, one of them through a header including a header and an
# include named from the including file's folder; a module that includes into a cycle
# without being on it; no folder cycle.
set(TEMOINS "astro/a.cpp: #include \"astro/b.h\"" "astro/b.cpp: #include \"astro/a.h\""
            "astro/a.cpp: #include \"astro/c.h\"" "astro/c.h: #include \"astro/d.h\""
            "astro/d.cpp: #include \"a.h\"")
essai(cycle_modules FALSE
  "include cycle between modules: astro/a -> astro/b -> astro/a"
  "include cycle between modules: astro/a -> astro/c -> astro/d -> astro/a")

# A folder cycle made of four distinct modules, none of them on a module cycle.
set(TEMOINS "app/x.cpp: #include \"sky/y.h\"" "sky/z.cpp: #include \"app/w.h\"")
essai(cycle_dossiers FALSE
  "include cycle between folders: app -> sky -> app")

if(echecs)
  message(FATAL_ERROR "include cycle check:\n${echecs}")
endif()
message(STATUS "include cycle check: verdicts and cycles as expected on the three trees")
