# Run by the install: the link to the program on the path and the desktop entry that names it,
# both for the prefix installed to (cmake --install --prefix, DESTDIR), not the one configured.
# Set before: MATTECORE_DESKTOP_TEMPLATE, and MATTECORE_BINDIR, MATTECORE_BUNDLE and
# MATTECORE_DATADIR relative to the prefix.
set(bindir "${CMAKE_INSTALL_PREFIX}/${MATTECORE_BINDIR}")
file(RELATIVE_PATH to_bundle "${bindir}" "${CMAKE_INSTALL_PREFIX}/${MATTECORE_BUNDLE}")
set(link "$ENV{DESTDIR}${bindir}/Mattecore")
message(STATUS "Installing: ${link}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${bindir}")
file(CREATE_LINK "${to_bundle}/Mattecore" "${link}" SYMBOLIC)

# The desktop takes a quoted Exec path as it is, spaces and all.
set(MATTECORE_DESKTOP_EXEC "\"${bindir}/Mattecore\"")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${MATTECORE_DATADIR}/applications/mattecore.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${MATTECORE_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}" "${entry}")
