# What `cmake --install` puts under the prefix (GNUInstallDirs), and the Debian package CPack
# builds from the same rules. The installed game finds data/ and assets/ from its own folder
# (platform/services/paths.h), so the prefix may be moved.

file(READ ${PROJECT_SOURCE_DIR}/data/settings.json kelvo_settings)
string(JSON KELVO_APP_ID GET ${kelvo_settings} appPackageId)
# What a software centre links to: the home page, and the screenshots of docs/ as published there.
file(READ ${PROJECT_SOURCE_DIR}/packaging/listing.json kelvo_listing)
string(JSON KELVO_HOMEPAGE_URL GET ${kelvo_listing} homepage)
string(JSON KELVO_SCREENSHOTS_URL GET ${kelvo_listing} screenshots)
set(kelvo_share ${CMAKE_INSTALL_DATADIR}/${KELVO_APP_NAME})
set(kelvo_desktop ${PROJECT_BINARY_DIR}/packaging/${KELVO_APP_ID}.desktop)
set(kelvo_metainfo ${PROJECT_BINARY_DIR}/packaging/${KELVO_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/kelvo.desktop.in ${kelvo_desktop} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/kelvo.metainfo.xml.in ${kelvo_metainfo} @ONLY)

# The icon is a tile of the game with its first picture, drawn from the baked atlas.
set(KELVO_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(kelvo_icons_dir ${PROJECT_BINARY_DIR}/packaging/icons)
set(kelvo_icon_files)
foreach(size ${KELVO_ICON_SIZES})
  list(APPEND kelvo_icon_files ${kelvo_icons_dir}/${size}x${size}/apps/${KELVO_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${kelvo_icon_files}
  COMMAND $<TARGET_FILE:kelvo-make-icon> ${KELVO_ASSET_OUTPUT_DIR}/tiles.png 0 ${kelvo_icons_dir}
          ${KELVO_APP_ID} ${KELVO_ICON_SIZES}
  DEPENDS kelvo-make-icon ${KELVO_ASSET_OUTPUT_DIR}/tiles.png
  COMMENT "Drawing the application icon"
  VERBATIM)
add_custom_target(kelvo_icons ALL DEPENDS ${kelvo_icon_files})

install(TARGETS kelvo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${kelvo_share}/data COMPONENT game)
install(DIRECTORY ${KELVO_ASSET_OUTPUT_DIR}/ DESTINATION ${kelvo_share}/assets COMPONENT game)
install(FILES ${kelvo_desktop} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${kelvo_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(DIRECTORY ${kelvo_icons_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        COMPONENT game)

# cpack -G DEB (from the build folder). The libraries' packages come from dpkg-shlibdeps; the
# fonts are looked up by name at run time, so their packages are named here.
set(CPACK_PACKAGE_NAME kelvo)
set(CPACK_PACKAGE_VENDOR "The Kelvo developers")
set(CPACK_PACKAGE_CONTACT "The Kelvo developers <kelvo@kelvo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tile-matching puzzle: clear boards by collecting three of a kind")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kelvo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Only the game's own files, whatever else the build may install.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};kelvo;game;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-quicksand, fonts-noto-core, fonts-noto-color-emoji")
set(CPACK_STRIP_FILES ON)
include(CPack)
