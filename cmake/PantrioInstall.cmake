# How the program is installed and packaged.
#
# The installed program is one folder, laid out as the build tree's bin/ is and as the host
# expects it: the host and the shared host-contract library in bin/, the plug-ins in
# bin/plugins (found beside the host program), the help pages in bin/help and the host's ini
# file beside the program. Run paths are relative ($ORIGIN), so the folder can sit anywhere and
# holds no path of the build tree.
#
#   cmake --install build --prefix /opt/brovane [--strip]
#   cd build && cpack -G DEB          # a .deb that installs into /opt/brovane
#
# Included at the end of the top CMakeLists.txt, once every target exists;
# PANTRIO_INSTALL_PROGRAM_DIR (bin) is set there before the folders that install into it.

set_target_properties(brovane hostapi PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(pantrio PROPERTIES INSTALL_RPATH "$ORIGIN/..")
install(TARGETS brovane RUNTIME DESTINATION ${PANTRIO_INSTALL_PROGRAM_DIR})
install(TARGETS hostapi LIBRARY DESTINATION ${PANTRIO_INSTALL_PROGRAM_DIR})
install(TARGETS pantrio LIBRARY DESTINATION ${PANTRIO_INSTALL_PROGRAM_DIR}/plugins)

# The package also gives the system a command and a menu entry outside its folder. These are
# made only when CPack installs (it sets PANTRIO_PACKAGING), never by a plain cmake --install.
install(CODE [[
    if(PANTRIO_PACKAGING)
        file(MAKE_DIRECTORY "$ENV{DESTDIR}/usr/bin" "$ENV{DESTDIR}/usr/share/applications")
        file(CREATE_LINK "${CMAKE_INSTALL_PREFIX}/bin/brovane" "$ENV{DESTDIR}/usr/bin/brovane"
            SYMBOLIC)
        file(WRITE "$ENV{DESTDIR}/usr/share/applications/brovane.desktop"
"[Desktop Entry]
Type=Application
Name=Brovane
Comment=Meals, clients and billing, with the Pantrio inventory module
Exec=${CMAKE_INSTALL_PREFIX}/bin/brovane
Terminal=false
Categories=Office;Finance;
")
    endif()
]])

# ---- the Debian package ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pantrio)
set(CPACK_PACKAGE_VENDOR "Pantrio")
set(CPACK_PACKAGE_CONTACT "Pantrio developers <pantrio@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Brovane with the Pantrio inventory module")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Pantrio keeps the inventory of organisations that cook and deliver meals: items, "
    "locations, vendors, receipts, adjustments, usage, physical counts, on-hand quantities "
    "and weighted average cost, inquiries and period reports. It runs inside the Brovane host "
    "program over an SQLite file or a PostgreSQL server.")
# Installed with DESTDIR into its own folder, so that the command and menu entry can be
# placed outside it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /opt/brovane)
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/brovane)
set(CPACK_STRIP_FILES ON)
set(CPACK_CUSTOM_INSTALL_VARIABLES "PANTRIO_PACKAGING=TRUE")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binaries link come from dpkg-shlibdeps when it is there (dpkg-dev);
# otherwise from the list below, which the packaging test checks against what they link.
# What is loaded at run time, never linked, is always named: the SQL drivers of both
# databases and the platforms beyond the desktop's (VNC, offscreen).
set(pantrio_runtime_depends
    "libqt6sql6-sqlite (>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})"
    "libqt6sql6-psql (>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})"
    "qt6-qpa-plugins (>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})")
find_program(PANTRIO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PANTRIO_DPKG_SHLIBDEPS)
    set(pantrio_shlibdeps_default ON)
else()
    set(pantrio_shlibdeps_default OFF)
endif()
option(PANTRIO_PACKAGE_SHLIBDEPS "dpkg-shlibdeps names the libraries the package depends on"
    ${pantrio_shlibdeps_default})
if(PANTRIO_PACKAGE_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(qt ">= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR}")
    list(PREPEND pantrio_runtime_depends
        "libc6" "libstdc++6" "libgcc-s1" "libsqlite3-0"
        "libqt6core6 (${qt})" "libqt6gui6 (${qt})" "libqt6widgets6 (${qt})"
        "libqt6network6 (${qt})"
        "libqt6sql6 (${qt})" "libqt6printsupport6 (${qt})"
        "libqt6serialport6 (${qt})" "libqt6charts6 (${qt})" "libzint2.11")
endif()
list(JOIN pantrio_runtime_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
