# Build speed: a compiler cache and a faster linker when they are installed. Nothing here changes
# what is built; a machine without them builds the same tree, only slower.

# ccache, with paths taken relative to the checkout: a clean clone in another folder (a second
# work tree, a CI checkout) reuses what the first one compiled. The sloppiness is what the
# precompiled headers of tovra_precompile_headers() need to be cached at all.
find_program(TOVRA_CCACHE ccache)
if(TOVRA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT CMAKE_CROSSCOMPILING)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env
            CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
            CCACHE_NOHASHDIR=1
            CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${TOVRA_CCACHE})
    message(STATUS "Compiling through ccache (${TOVRA_CCACHE})")
endif()

# lld links the many test programs, each carrying the whole static application with its debug
# information, several times faster than GNU ld.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" TOVRA_HAVE_LLD)
    if(TOVRA_HAVE_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# The Qt and standard headers that nearly every file of the application and the tests includes,
# compiled once per precompiled-header owner. QtTest stays out: its headers read per-directory
# definitions, which would make a shared header unusable in all folders but one.
set(TOVRA_PCH_HEADERS
    <algorithm> <chrono> <functional> <memory> <optional> <vector>
    <QByteArray> <QDateTime> <QDebug> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QObject>
    <QPointer> <QString> <QStringList> <QTimer> <QUrl> <QVariant>
    <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest>
    <QQmlEngine> <QQuickItem> <QQuickWindow>
    <QCoroTask> <QCoroSignal> <QCoroTimer> <QCoroNetworkReply>)

# Builds a library's C++ sources as a few large files instead of one per source: the Qt and QCoro
# headers they all include are then parsed a few times, not once per file. Sources whose private
# helpers share names with another file's are left on their own.
function(tovra_unity_build target)
    cmake_parse_arguments(U "" "BATCH" "SKIP" ${ARGN})
    if(NOT U_BATCH)
        set(U_BATCH 8)
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${U_BATCH})
    foreach(source ${U_SKIP})
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
endfunction()
