# SPDX-License-Identifier: GPL-3.0-or-later
# scv_install_manual(PAGE TARGET): installs the manual page PAGE (a file the build makes),
# compressed as Debian keeps manual pages, and makes TARGET build it.
function(scv_install_manual page target)
    get_filename_component(name ${page} NAME)
    add_custom_command(OUTPUT ${page}.gz
        COMMAND gzip -9 -n -c ${page} > ${page}.gz
        DEPENDS ${page}
        COMMENT "Compressing the manual page ${name}")
    add_custom_target(${target} ALL DEPENDS ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
