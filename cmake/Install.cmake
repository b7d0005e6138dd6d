# Where `cmake --install` puts the module on a Linux system (GNUInstallDirs), and its Debian
# package (`cpack -G DEB`, or the `package` target):
#
#   lib/<triplet>/libconsumidor.so.<version>   the plug-in (SONAME libconsumidor.so.<major>),
#                                              with its .so.<major> and .so links
#   include/consumidor/PesqConsumidor.h        the plug-in's interface
#   libexec/consumidor/pos-host                the test host, beside a libconsumidor.so link
#                                              so that it finds the plug-in as in the build
#   bin/pos-host                               a link to it
#   lib/<triplet>/consumidor/simulators/       the device simulator libraries, loaded with
#                                              dlopen: each folder that builds one names it
#                                              with set_property(GLOBAL APPEND PROPERTY
#                                              CONSUMIDOR_SIMULATORS <target>)
#   share/consumidor/schema/*.sql              the central database's schema per server
#   share/doc/consumidor/                      README.md and its picture
include(GNUInstallDirs)

set(CONSUMIDOR_PACKAGE_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR}/consumidor)

install(TARGETS consumidor
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Runtime COMPONENT Runtime)
install(FILES include/consumidor/PesqConsumidor.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/consumidor COMPONENT Runtime)
install(TARGETS pos-host RUNTIME DESTINATION ${CONSUMIDOR_PACKAGE_LIBEXECDIR} COMPONENT Runtime)

# pos-host looks for the plug-in in its own directory (that of /proc/self/exe, which resolves
# links): a relative link there reaches the installed library, and bin/pos-host reaches it.
# Paths relative to the prefix, so that the links hold wherever the tree is installed or
# staged (DESTDIR, CPack).
file(RELATIVE_PATH consumidor_libexec_to_lib
    /prefix/${CONSUMIDOR_PACKAGE_LIBEXECDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
file(RELATIVE_PATH consumidor_bin_to_libexec
    /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CONSUMIDOR_PACKAGE_LIBEXECDIR})
install(CODE "
    set(prefix \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(CREATE_LINK ${consumidor_libexec_to_lib}/libconsumidor.so.${PROJECT_VERSION_MAJOR}
        \"\${prefix}/${CONSUMIDOR_PACKAGE_LIBEXECDIR}/libconsumidor.so\" SYMBOLIC)
    file(MAKE_DIRECTORY \"\${prefix}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ${consumidor_bin_to_libexec}/pos-host
        \"\${prefix}/${CMAKE_INSTALL_BINDIR}/pos-host\" SYMBOLIC)
" COMPONENT Runtime)

get_property(consumidor_simulators GLOBAL PROPERTY CONSUMIDOR_SIMULATORS)
if(consumidor_simulators)
    install(TARGETS ${consumidor_simulators}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/consumidor/simulators COMPONENT Runtime)
endif()

install(DIRECTORY db/schema/ DESTINATION ${CMAKE_INSTALL_DATADIR}/consumidor/schema
    COMPONENT Runtime FILES_MATCHING PATTERN "*.sql")
install(FILES README.md docs/form.png DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)

# The Debian package: one package holding all of the above, its library dependencies worked out
# by dpkg-shlibdeps from the installed binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME consumidor)
# A Debian package installs under /usr, whatever the prefix of a hand-made install.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Consumidor maintainers <consumidor@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Consumer identification plug-in for the point of sale, with its test host")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The ODBC driver for PostgreSQL, the usual central database, and the Qt platform plug-ins
# the form's window is shown with, are wanted but not required (scripts run without them).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "odbc-postgresql, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
