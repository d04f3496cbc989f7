# Installation of the program (`make install`, prefix /usr/local unless CMAKE_INSTALL_PREFIX or
# --prefix says otherwise) and its Debian package (`make paquet`, files under /usr).
# The star data, names, figures and textures are compiled into the program: nothing is read
# from the build tree or beside the executable.
include(GNUInstallDirs)
set(INSTALLATION ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS caelora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${INSTALLATION}/org.caelora.Caelora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${INSTALLATION}/org.caelora.Caelora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${INSTALLATION}/icones/caelora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(taille 48 64 128 256)
  install(FILES ${INSTALLATION}/icones/caelora-${taille}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${taille}x${taille}/apps
          RENAME caelora.png)
endforeach()
# The manual page is in French: under the French tree and as the default page.
install(FILES ${INSTALLATION}/caelora.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1)
install(FILES ${INSTALLATION}/caelora.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/caelora
        RENAME copyright)

# Debian package. The shared libraries the program links come from dpkg-shlibdeps; the list
# below adds what it loads at run time (Mesa's GL, GLX and EGL drivers, the toolkit's French
# translations) and the desktop-GL build of the toolkit (not its GLES one: the views draw with
# the fixed pipeline). ffmpeg assembles the videos of REC and --video.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE ARCHITECTURE_DEB
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT ARCHITECTURE_DEB)
  set(ARCHITECTURE_DEB amd64)
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME caelora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulateur d'astronomie : ciel étoilé, Terre et satellites")
set(CPACK_PACKAGE_DESCRIPTION "Caelora place un observateur n'importe où sur la Terre et fait \
avancer une horloge simulée : le ciel étoilé tel qu'il le voit (étoiles, constellations, Soleil, \
Lune, planètes, satellites artificiels) et le voisinage de la Terre en trois dimensions suivent \
l'horloge. Il rend aussi des scénarios en images et en vidéo sans fenêtre.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME "caelora_${PROJECT_VERSION}_${ARCHITECTURE_DEB}.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ARCHITECTURE_DEB})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Développeurs de Caelora <caelora@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt5gui5, libgl1-mesa-dri, libglx-mesa0, libegl-mesa0, qttranslations5-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ffmpeg, fonts-dejavu-core")
include(CPack)
