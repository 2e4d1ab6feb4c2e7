// The folders of src/ are layers, and an include may only point down: platform
// knows nothing above it, core services know only platform, the widgets know
// no subsystem, and the shell sits on top of the subsystems' screens. Two
// subsystems that open each other must not include each other both ways: one
// of them goes through a delegate or the notification centre.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The rank of each folder of src/: an include must point to a lower rank, or
// stay in its own folder, or go sideways between screen subsystems without a cycle.
int rankOf(const QString& folder) {
    static const QHash<QString, int> ranks = {
        {"platform", 0}, {"core", 1},      {"widgets", 2},    {"session", 3}, {"customers", 3},
        {"grids", 3},    {"work", 3},      {"dashboards", 3}, {"areamap", 3}, {"managerhome", 3},
        {"sales", 3},    {"knowledge", 3}, {"shell", 4},
    };
    // An unlisted folder gets -1, which is below each real rank, so callers have to test for it
    // before they compare.
    return ranks.value(folder, -1);
}

struct Include {
    QString file;
    int line;
    QString from;
    QString to;
};

QList<Include> includesUnder(const QString& srcDir) {
    // Counts quoted includes that begin with a lower-case folder. System headers in angle brackets
    // and quoted names without a folder do not match, and blanks around the hash are allowed.
    static const QRegularExpression pattern(QStringLiteral("^\\s*#\\s*include\\s+\"([a-z]+)/"));
    QList<Include> found;
    QDirIterator it(srcDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(srcDir).relativeFilePath(path);
        // The first part of the path is the layer, so widgets/forms/FormParts.cpp belongs to
        // widgets.
        const QString from = relative.section(QLatin1Char('/'), 0, 0);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        int line = 0;
        while (!file.atEnd()) {
            ++line;
            const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(file.readLine()));
            if (match.hasMatch()) {
                found.append({relative, line, from, match.captured(1)});
            }
        }
    }
    return found;
}

// Every include that breaks the layer order, as "file:line: from -> to".
QStringList violations(const QString& srcDir) {
    // Works in two passes. The first judges each include by its ranks and gathers the sideways
    // ones; the second searches the finished graph. A single pass would miss a loop that is closed
    // by a file read later.
    const QList<Include> includes = includesUnder(srcDir);
    QStringList wrong;
    QHash<QString, QSet<QString>> sideways;
    for (const Include& include : includes) {
        if (include.from == include.to) {
            continue;
        }
        const int from = rankOf(include.from);
        const int to = rankOf(include.to);
        const QString where = QStringLiteral("%1:%2: %3 -> %4")
                                  .arg(include.file)
                                  .arg(include.line)
                                  .arg(include.from, include.to);
        // Comes before the comparisons, because -1 would mislead them: an unlisted including
        // folder would be reported as pointing upward, and an unlisted target would pass as lower.
        if (from < 0 || to < 0) {
            wrong.append(where + QStringLiteral(" (folder without a layer)"));
        } else if (to > from) {
            wrong.append(where + QStringLiteral(" (points upward)"));
        } else if (to == from) {
            // A set, so many includes from one folder to another make a single edge.
            sideways[include.from].insert(include.to);
        }
    }
    // Sideways includes between subsystems must not close a loop.
    for (const Include& include : includes) {
        // Two different unlisted folders share the rank -1 and get past this test, but they have
        // no edges in `sideways`, so their search ends without a loop.
        if (include.from == include.to || rankOf(include.from) != rankOf(include.to)) {
            continue;
        }
        // Searches from the included folder for a way back to the including one. For grids ->
        // customers, with customers -> work and work -> grids, it visits customers, then work,
        // then meets grids and reports a loop.
        QSet<QString> seen;
        QStringList queue{include.to};
        bool loops = false;
        while (!queue.isEmpty() && !loops) {
            const QString next = queue.takeFirst();
            if (next == include.from) {
                loops = true;
            } else if (!seen.contains(next)) {
                // Remembering the visited folders ends the search when it runs into a loop that
                // does not pass through the including folder.
                seen.insert(next);
                queue.append(QStringList(sideways.value(next).cbegin(), sideways.value(next).cend()));
            }
        }
        if (loops) {
            wrong.append(QStringLiteral("%1:%2: %3 -> %4 (the two include each other)")
                             .arg(include.file)
                             .arg(include.line)
                             .arg(include.from, include.to));
        }
    }
    return wrong;
}

void write(const QString& path, const QByteArray& text) {
    // Opening a file for writing does not create its folders, so they are made first. The text is
    // on disk when this returns, as the QFile closes at the end of the scope.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class tst_layers : public QObject {
    Q_OBJECT
private slots:
    void sourceTree_includesPointDown() {
        const QStringList wrong = violations(QStringLiteral(QUENDRA_SOURCE_DIR "/src"));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    void checker_findsWrongIncludes_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("screen uses core")
            << "shell/A.cpp" << QByteArray("#include \"core/User.h\"\n") << true;
        QTest::newRow("shell opens a subsystem")
            << "shell/A.cpp" << QByteArray("#include \"grids/G.h\"\n") << true;
        QTest::newRow("platform includes core")
            << "platform/P.cpp" << QByteArray("#include \"core/User.h\"\n") << false;
        // The blanks before and after the hash make this row test the pattern as well as the
        // ranks.
        QTest::newRow("core includes a screen")
            << "core/C.h" << QByteArray("  #  include \"session/L.h\"\n") << false;
        QTest::newRow("widgets include the shell")
            << "widgets/W.cpp" << QByteArray("#include \"shell/H.h\"\n") << false;
        QTest::newRow("session opens the shell")
            << "session/L.cpp" << QByteArray("#include \"shell/H.h\"\n") << false;
        QTest::newRow("unknown folder") << "misc/M.cpp" << QByteArray("#include \"core/User.h\"\n") << false;
    }
    void checker_findsWrongIncludes() {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(bool, allowed);
        QTemporaryDir tree;
        write(tree.filePath(file), text);
        // Compares only whether anything was reported, so a row does not tell which of the reasons
        // applied.
        QCOMPARE(violations(tree.path()).isEmpty(), allowed);
    }

    void checker_findsSubsystemsThatIncludeEachOther() {
        QTemporaryDir tree;
        write(tree.filePath("grids/G.cpp"), "#include \"customers/C.h\"\n");
        // One sideways include on its own is allowed; only the two files added below close the
        // loop.
        QVERIFY(violations(tree.path()).isEmpty());
        write(tree.filePath("work/W.cpp"), "#include \"grids/G.h\"\n");
        write(tree.filePath("customers/C.cpp"), "#include \"work/W.h\"\n");
        // Each of the three includes lies on the loop grids -> customers -> work -> grids and is
        // reported by itself, hence three lines for one loop.
        QCOMPARE(violations(tree.path()).size(), 3);
    }
};

// The checker only reads files, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_layers)
#include "tst_layers.moc"
