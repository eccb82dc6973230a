# SPDX-License-Identifier: GPL-3.0-or-later
# A Debian package of what `cmake --install` installs:  cpack --preset default
# Its copyright file, as Debian packages carry it: the licence named, its text the system's.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME schottky-cv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# No address of the project's own exists yet: one under a domain reserved for examples (RFC
# 2606), so that no stranger's mail server is named.
set(CPACK_PACKAGE_CONTACT "schottky-cv developers <schottky-cv@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # schottky-cv_<version>_amd64.deb
# Depends: the shared libraries the programs link, as dpkg-shlibdeps finds them, the face the
# window is drawn in, and Qt's Japanese for its standard dialogs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-horai-umefont, qt6-translations-l10n, python3 (>= 3.11), python3 (<< 3.12), python3-numpy")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "C-V characteristics of a Schottky junction")
set(CPACK_PACKAGE_DESCRIPTION
    "Computes and plots the capacitance-voltage (C-V) and 1/C^2-V characteristics of a\n\
Schottky junction on an N-type semiconductor from its donor density, relative\n\
permittivity, diffusion potential and electrode area, with arithmetic reproducible\n\
to the last bit. Charts and data can be saved as PNG, SVG, PDF and CSV.\n\
.\n\
It also reads measured C-V files and fits them: the Mott-Schottky analysis with\n\
its errors, the doping profile, series of sweeps, the built-in voltage, the barrier\n\
height and the full depletion voltage.\n\
.\n\
The package holds the desktop program schottky-cv and the command-line programs\n\
schottky-cv-sweep and schottky-cv-fit.")
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
include(CPack)
