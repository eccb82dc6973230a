# A Debian package of what `cmake --install` installs:  cpack --preset default
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME schottky-cv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "schottky-cv developers <maintainers@schottkycv.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # schottky-cv_<version>_amd64.deb
# Depends: the shared libraries the programs link, as dpkg-shlibdeps finds them, and the face
# the window is drawn in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-horai-umefont")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "C-V characteristics of a Schottky junction")
set(CPACK_PACKAGE_DESCRIPTION
    "Computes and plots the capacitance-voltage (C-V) and 1/C^2-V characteristics of a\n\
Schottky junction on an N-type semiconductor from its donor density, relative\n\
permittivity, diffusion potential and electrode area, with arithmetic reproducible\n\
to the last bit. Charts and data can be saved as PNG, SVG, PDF and CSV.\n\
.\n\
The package holds the desktop program schottky-cv and the command-line program\n\
schottky-cv-sweep.")
set(CPACK_STRIP_FILES ON)
include(CPack)
