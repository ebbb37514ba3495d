# Precompiled Qt headers: most of a compile here is spent reading Qt's headers. Each library
# precompiles its set once; the program, the tool and the tests reuse one set per kind, whose
# flags they share. VANTORIS_PCH=OFF compiles without them.
option(VANTORIS_PCH "Precompile the Qt headers" ON)

set(VANTORIS_PCH_CORE
    <QString> <QStringList> <QList> <QHash> <QVariant> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo>
    <QTextStream> <QRegularExpression> <QCoreApplication> <QCommandLineParser> <QTextDocument> <QTextCursor>
    <QTextBlock> <QPainter> <QPageLayout> <QPageSize> <QImage>)
set(VANTORIS_PCH_WIDGETS ${VANTORIS_PCH_CORE}
    <QApplication> <QWidget> <QDialog> <QLabel> <QPushButton> <QComboBox> <QMainWindow> <QPointer> <QScreen>)

# Qt's test library defines the folders of each test, which no test here reads; undefined, the tests
# of every folder can share one donor's headers.
set(VANTORIS_PCH_TEST_OPTIONS $<IF:$<CXX_COMPILER_ID:MSVC>,/U,-U>QT_TESTCASE_BUILDDIR
                               $<IF:$<CXX_COMPILER_ID:MSVC>,/U,-U>QT_TESTCASE_SOURCEDIR)

# vantoris_use_pch(TARGET CORE|WIDGETS|TEST_CORE|TEST_WIDGETS)
function(vantoris_use_pch target kind)
    if(NOT VANTORIS_PCH)
        return()
    endif()
    if(kind STREQUAL "CORE")
        target_precompile_headers(${target} PRIVATE ${VANTORIS_PCH_CORE})
    elseif(kind STREQUAL "WIDGETS")
        target_precompile_headers(${target} PRIVATE ${VANTORIS_PCH_WIDGETS})
    else()
        # The tests reuse the set of a donor that links what they link.
        string(TOLOWER "vantoris_pch_${kind}" donor)
        if(NOT TARGET ${donor})
            add_library(${donor} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
            set_target_properties(${donor} PROPERTIES AUTOMOC OFF)
            target_compile_options(${donor} PRIVATE ${VANTORIS_PCH_TEST_OPTIONS})
            # The same flags as the tests that reuse its headers.
            vantoris_quick_test_build(${donor})
            if(kind STREQUAL "TEST_CORE")
                target_link_libraries(${donor} PRIVATE vantoris_testsupport Qt6::Test)
                target_precompile_headers(${donor} PRIVATE ${VANTORIS_PCH_CORE} <QtTest>)
            else()
                target_link_libraries(${donor} PRIVATE vantoris_testsupport Qt6::Test vantoris_shell)
                target_precompile_headers(${donor} PRIVATE ${VANTORIS_PCH_WIDGETS} <QtTest>)
            endif()
        endif()
        target_precompile_headers(${target} REUSE_FROM ${donor})
        target_compile_options(${target} PRIVATE ${VANTORIS_PCH_TEST_OPTIONS})
    endif()
endfunction()
