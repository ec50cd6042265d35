# SPDX-License-Identifier: Apache-2.0
# The installed tree (cmake --install) and the Debian package (cpack). Programs go to bin/, the
# platform library to lib/vexa/, the modules with their skins to lib/vexa/plugins/, the data to
# share/vexa/ laid out as in the program folder; the desktop entry, icons, file types, AppStream
# metadata, manual pages and the adapter's udev rule go where desktops, man and udev look for
# them. The runnable tree dist/ stays as it is; host/programFolders.cpp finds both.

set(VEXA_HOMEPAGE_URL "https://www.kalvo-audio.com" CACHE STRING "The application's web page")
set(VEXA_SCREENSHOT_URL "${VEXA_HOMEPAGE_URL}/orbita-soft/processor-controls.png" CACHE STRING
    "Where software centres fetch the screenshot (docs/processor-controls.png, published)")

# Run paths relative to each file, so the tree works wherever it is installed.
file(RELATIVE_PATH programToLibraries /prefix/${VEXA_INSTALL_BIN_DIR} /prefix/${VEXA_INSTALL_LIB_DIR})
file(RELATIVE_PATH moduleToLibraries /prefix/${VEXA_INSTALL_MODULE_DIR} /prefix/${VEXA_INSTALL_LIB_DIR})

set(VEXA_PROGRAMS vexa znsim flashtool portprep)
set_target_properties(${VEXA_PROGRAMS} PROPERTIES INSTALL_RPATH "$ORIGIN/${programToLibraries}")
install(TARGETS ${VEXA_PROGRAMS} RUNTIME DESTINATION ${VEXA_INSTALL_BIN_DIR})
install(TARGETS vexa_platform LIBRARY DESTINATION ${VEXA_INSTALL_LIB_DIR})

get_property(VEXA_MODULES GLOBAL PROPERTY VEXA_MODULES)
set_target_properties(${VEXA_MODULES} PROPERTIES INSTALL_RPATH "$ORIGIN/${moduleToLibraries}")
install(TARGETS ${VEXA_MODULES} LIBRARY DESTINATION ${VEXA_INSTALL_MODULE_DIR})
install(DIRECTORY ${VEXA_MODULE_DIR}/ DESTINATION ${VEXA_INSTALL_MODULE_DIR}
        FILES_MATCHING PATTERN "*.vsk")

# The data comes from the runnable tree as far as the build makes it, with no empty folders for
# what it does not make.
foreach(data system/default.vexa demos manual.pdf)
  get_filename_component(folder ${VEXA_INSTALL_DATA_DIR}/${data} DIRECTORY)
  install(CODE "if(EXISTS \"${VEXA_DIST_DIR}/${data}\")
    file(INSTALL \"${VEXA_DIST_DIR}/${data}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${folder}\")
  endif()")
endforeach()

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
configure_file(${packaging}/vexa.desktop.in ${CMAKE_BINARY_DIR}/packaging/${VEXA_DESKTOP_ID}.desktop @ONLY)
configure_file(${packaging}/vexa.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/${VEXA_DESKTOP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VEXA_DESKTOP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VEXA_DESKTOP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${packaging}/vexa.mime.xml DESTINATION share/mime/packages RENAME ${VEXA_DESKTOP_ID}.xml)
install(FILES ${packaging}/vexa.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME ${VEXA_DESKTOP_ID}.svg)
foreach(icon IN LISTS VEXA_ICON_PNGS)
  string(REGEX REPLACE ".*-([0-9]+)\\.png$" "\\1" size ${icon})
  install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${VEXA_DESKTOP_ID}.png)
endforeach()
# udev reads rules below /usr/lib and /usr/local/lib alike.
install(FILES ${packaging}/${VEXA_UDEV_RULE} DESTINATION lib/udev/rules.d)

# The manual pages and the package's documents, compressed as Debian wants them (gzip -9n: no
# name or time stamp, so the same sources give the same package).
set(VEXA_MAINTAINER "Kalvo Audio AG <support@kalvo-audio.com>" CACHE STRING
    "The package's maintainer, a name and an e-mail address")
set(VEXA_DOC_DIR share/doc/vexa)
file(STRINGS ${packaging}/changelog.in changelogTop LIMIT_COUNT 1)
if(NOT changelogTop MATCHES "^vexa \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog.in begins with '${changelogTop}': give version ${PROJECT_VERSION} an entry")
endif()
configure_file(${packaging}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
set(compressedDocuments)
function(vexa_gzip source target)
  add_custom_command(OUTPUT ${target}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${target}
    COMMAND gzip -9nf ${target}
    DEPENDS ${source} VERBATIM)
  set(compressedDocuments ${compressedDocuments} ${target}.gz PARENT_SCOPE)
endfunction()
vexa_gzip(${CMAKE_BINARY_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/doc/changelog)
install(FILES ${CMAKE_BINARY_DIR}/packaging/doc/changelog.gz ${packaging}/copyright DESTINATION ${VEXA_DOC_DIR})
foreach(program IN LISTS VEXA_PROGRAMS)
  vexa_gzip(${PROJECT_SOURCE_DIR}/docs/man/${program}.1 ${CMAKE_BINARY_DIR}/packaging/man/${program}.1)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/man/${program}.1.gz DESTINATION share/man/man1)
endforeach()
add_custom_target(vexa_package_documents ALL DEPENDS ${compressedDocuments})

# The Debian package: vexa_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexa)
set(CPACK_PACKAGE_VENDOR "Kalvo Audio AG")
set(CPACK_PACKAGE_CONTACT "${VEXA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VEXA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure and monitor DSP loudspeaker processors on an RS-485 bus")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kalvo Orbita Soft (vexa) sets up two-channel DSP amplifiers and loudspeaker
controllers over their RS-485 bus through a USB adapter: routing, gain,
equaliser, dynamics, crossover, delay, test signals and presets.
.
The package also holds flashtool (firmware updates), znsim (a bus of simulated
processors), portprep (adapter check) and a udev rule for FTDI adapters.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VEXA_HOMEPAGE_URL})
# The Debian packages the programs and modules link come from dpkg-shlibdeps; the platform
# library is the package's own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${VEXA_DIST_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# Our own maintainer scripts apply the adapter rule. They also replace CPack's, which would run
# ldconfig for the platform library although it is private to the package (lib/vexa, found
# through the run paths).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${packaging}/postinst ${packaging}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
