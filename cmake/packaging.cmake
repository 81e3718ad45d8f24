# The desktop entry and icon, the autostart entry, the manual pages, the
# copyright and changelog, and the Debian package (cpack -G DEB).
# The programs and the reader library install themselves (app/, readerlib/):
#   <prefix>/bin/portelia, <prefix>/bin/portelia-card,
#   <prefix>/lib/portelia/readers/libportelia-reader.so
# Windows: portelia-<version>-windows-x86.zip with the 32-bit PORTELIA.exe,
# portelia-report.exe and a short Japanese README (target windows_zip; the reader vendor's driver and
# library are the user's to install, and nothing of the tests goes in).
if(WIN32 AND TARGET portelia AND TARGET portelia-report AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(windows_zip ${CMAKE_BINARY_DIR}/portelia-${PROJECT_VERSION}-windows-x86.zip)
  add_custom_command(
    OUTPUT ${windows_zip}
    COMMAND ${CMAKE_COMMAND} -DEXES=$<TARGET_FILE:portelia>$<SEMICOLON>$<TARGET_FILE:portelia-report>
            -DREADME=${PROJECT_SOURCE_DIR}/packaging/windows/README.txt -DOUT=${windows_zip}
            -DSTRIP=${CMAKE_STRIP}
            -P ${PROJECT_SOURCE_DIR}/cmake/windows_zip.cmake
    DEPENDS portelia portelia-report ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt
            ${PROJECT_SOURCE_DIR}/cmake/windows_zip.cmake
    VERBATIM)
  add_custom_target(windows_zip DEPENDS ${windows_zip})
endif()
if(WIN32 OR NOT TARGET portelia)
  return()
endif()

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${packaging_dir}/portelia.desktop DESTINATION share/applications)
# 勤務時間レポート: this month's page of ~/portelia-data in the browser.
install(FILES ${packaging_dir}/portelia-report.desktop DESTINATION share/applications)
install(PROGRAMS ${packaging_dir}/portelia-report-open DESTINATION bin)
install(FILES ${packaging_dir}/portelia-32.png DESTINATION share/icons/hicolor/32x32/apps RENAME portelia.png)
install(FILES ${packaging_dir}/portelia-128.png DESTINATION share/icons/hicolor/128x128/apps RENAME portelia.png)
# Lets the person logged in open the RC-S380 (the package installs it in /usr/lib/udev/rules.d).
install(FILES ${packaging_dir}/60-portelia-rcs380.rules DESTINATION lib/udev/rules.d)
# Not active where it lies: README says how to copy it to start at log-in.
install(FILES ${packaging_dir}/portelia-autostart.desktop DESTINATION share/portelia/autostart RENAME portelia.desktop)
install(FILES ${packaging_dir}/copyright DESTINATION share/doc/portelia)
install(FILES ${packaging_dir}/lintian-overrides DESTINATION share/lintian/overrides RENAME portelia)

# Debian wants the changelog and the manual pages compressed with gzip -9n
# (no name, no time stamp, so the same text gives the same bytes).
function(portelia_gzip source destination)
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
  execute_process(COMMAND gzip -9nc INPUT_FILE ${source} OUTPUT_FILE ${compressed} COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()
portelia_gzip(${packaging_dir}/changelog share/doc/portelia)
portelia_gzip(${packaging_dir}/man/portelia.1 share/man/man1)
portelia_gzip(${packaging_dir}/man/portelia-card.1 share/man/man1)
if(TARGET portelia-report)
  portelia_gzip(${packaging_dir}/man/portelia-report.1 share/man/man1)
  portelia_gzip(${packaging_dir}/man/portelia-report-open.1 share/man/man1)
endif()
if(TARGET portelia-office)
  portelia_gzip(${packaging_dir}/man/portelia-office.1 share/man/man1)
endif()

set(CPACK_PACKAGE_NAME portelia)
set(CPACK_PACKAGE_VENDOR "portelia")
set(CPACK_PACKAGE_CONTACT "the portelia project <portelia@users.noreply.portelia-project.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop time clock for contactless FeliCa cards")
# Lines of at most 80 characters, as Debian wants them.
set(CPACK_PACKAGE_DESCRIPTION [=[
People touch their own card to a card reader; portelia switches them in or
out, logs the movement, shows who is in and answers with a sound. The data
are plain Shift-JIS text files in one folder. Japanese user interface.]=])
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/portelia")
# Libraries the binaries link come from dpkg-shlibdeps; what they load at
# run time (the window system plugins, the Japanese fonts) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-ipafont-gothic | fonts-noto-cjk, fonts-ipafont-mincho | fonts-noto-cjk")
# The card readers: PC/SC through pcscd and libccid, others through libnfc.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pcscd, libccid, libnfc6")
# Typing the names of new card holders in Japanese.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ibus-mozc | fcitx5-mozc")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
