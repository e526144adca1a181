#include "core/conversions.h"
#include "core/datingsheet.h"
#include "core/recalculation.h"
#include "output/savefile.h"
#include "output/sheetpage.h"
#include "output/sheettext.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace tavelor;

namespace {

const QDate Today(2024, 3, 15);

SheetDocument documentFor(int lcc, QDate scan) {
    return SheetDocument{ComputeDatingSheet(lcc, scan, Today), QStringLiteral("9.8.7")};
}

// Runs one of poppler's tools; its standard output.
QString poppler(const QString &tool, const QStringList &arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(tool, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The smallest rectangle holding every non-white pixel, in device-independent pixels.
QRectF inkBounds(const QImage &image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(line[x]) < 200) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    const qreal ratio = image.devicePixelRatio();
    return QRectF(left / ratio, top / ratio, (right - left + 1) / ratio,
                  (bottom - top + 1) / ratio);
}

} // namespace

class TestSheetPage : public QObject {
    Q_OBJECT

private slots:
    void pdfHoldsTheSheet_data();
    void pdfHoldsTheSheet();
    void failedExportLeavesTheDiskAsItWas_data();
    void failedExportLeavesTheDiskAsItWas();
    void failuresNameTheirCause_data();
    void failuresNameTheirCause();
    void plainTextAndHtmlCarryTheSameFacts();
    void sameLayoutAtEveryPixelRatio();
    void nothingClippedForAnyLength();
    void theDecisionOnThePage_data();
    void theDecisionOnThePage();
};

void TestSheetPage::pdfHoldsTheSheet_data() {
    QTest::addColumn<int>("lcc");
    QTest::addColumn<QDate>("scan");
    for (int lcc : {10, 55, 84})
        for (const QDate &scan : {Today, QDate(2024, 1, 12)})
            QTest::addRow("%d mm, scan %s", lcc, qPrintable(scan.toString(Qt::ISODate)))
                << lcc << scan;
}

void TestSheetPage::pdfHoldsTheSheet() {
    QFETCH(int, lcc);
    QFETCH(QDate, scan);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const SheetDocument document = documentFor(lcc, scan);
    const QString path = temp.filePath(SuggestedPdfName(document));
    QCOMPARE(SuggestedPdfName(document), QStringLiteral("fiche-datation-") +
                                             scan.toString(Qt::ISODate) + QStringLiteral(".pdf"));
    const std::optional<QString> failure = WriteSheetPdf(document, path);
    QVERIFY2(!failure, qPrintable(failure.value_or(QString())));

    const QString info = poppler(QStringLiteral("pdfinfo"), {path});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
    const QString fonts = poppler(QStringLiteral("pdffonts"), {path});
    const QStringList fontLines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY2(!fontLines.isEmpty(), qPrintable(fonts));
    for (const QString &line : fontLines) // columns: ... emb sub uni
        QVERIFY2(line.split(u' ', Qt::SkipEmptyParts)
                         .value(line.split(u' ', Qt::SkipEmptyParts).size() - 5) ==
                     QLatin1String("yes"),
                 qPrintable(fonts));

    // The text is real text, and says what the core computed.
    const QString text = poppler(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), path, QStringLiteral("-")});
    const DatingSheet &sheet = document.sheet;
    QStringList expected{ShortDateText(scan),
                         sheet.wisser().conceptionText,
                         sheet.wisser().ageAtScanText,
                         sheet.wisser().ageTodayText,
                         QStringLiteral("Fiche de datation"),
                         QStringLiteral("Tavelor 9.8.7"),
                         QStringLiteral("calculé le ") + ShortDateText(Today)};
    int datedCells = 0;
    for (const TableRow &row : sheet.table)
        for (const CellValue &cell : row.cells)
            if (const auto *date = std::get_if<QDate>(&cell)) {
                expected << ShortDateText(*date);
                ++datedCells;
            }
    QCOMPARE(datedCells, 16);
    for (const FormulaReading &reading : sheet.readings) {
        expected << reading.formula->name;
        if (reading.inDomain)
            expected << ShortDateText(reading.conception);
    }
    for (const QString &piece : expected)
        QVERIFY2(text.contains(piece), qPrintable(piece + QStringLiteral(" not in:\n") + text));
}

void TestSheetPage::failedExportLeavesTheDiskAsItWas_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("folder that cannot exist") << "unwritable";
    QTest::newRow("name of a folder") << "directory";
    QTest::newRow("disk full while writing, over an existing file") << "full";
}

void TestSheetPage::failedExportLeavesTheDiskAsItWas() {
    QFETCH(QString, how);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const SheetDocument document = documentFor(55, Today);
    QString path = temp.filePath(QStringLiteral("fiche.pdf"));
    const QByteArray before("ancienne fiche, à garder");

    std::optional<QString> failure;
    if (how == QLatin1String("unwritable")) {
        // Its parent is a file: no one, root included, can write there.
        QFile blocker(temp.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        path = blocker.fileName() + QStringLiteral("/fiche.pdf");
        failure = WriteSheetPdf(document, path);
    } else if (how == QLatin1String("directory")) {
        QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("fiche.pdf")));
        failure = WriteSheetPdf(document, path);
        QVERIFY(QFileInfo(path).isDir());
    } else {
        {
            QFile existing(path);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write(before);
        }
        // A file-size limit makes the writes fail as a full disk would.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 2048;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        failure = WriteSheetPdf(document, path);
        setrlimit(RLIMIT_FSIZE, &old);
        QCOMPARE(readAll(path), before);
    }
    QVERIFY(failure.has_value());
    QVERIFY(!failure->isEmpty());
    // Nothing half-written is left beside it.
    const QStringList left = QDir(temp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    QVERIFY2(left.size() <= 1 && !left.join(u',').contains(QStringLiteral(".pdf.")),
             qPrintable(left.join(u',')));
}

void TestSheetPage::plainTextAndHtmlCarryTheSameFacts() {
    const SheetDocument document = documentFor(84, QDate(2024, 1, 12));
    const QString text = SheetPlainText(document);
    const QString html = SheetHtml(document);
    for (const SheetFact &fact : SheetFacts(document)) {
        QVERIFY(text.contains(fact.label + QStringLiteral(" : ") + fact.value + u'\n'));
        QVERIFY(html.contains(fact.value.toHtmlEscaped()));
    }
    QVERIFY(text.contains(document.sheet.notice));
    QVERIFY(html.contains(QStringLiteral("<table")));
    // The tables as aligned text: every dated cell of a column starts at one offset.
    const QStringList lines = text.split(u'\n');
    const QString delivery = *std::find_if(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith(QStringLiteral("Accouchement"));
    });
    const QString nuchal = *std::find_if(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith(QStringLiteral("Nuque"));
    });
    for (int column = 1; column <= 3; ++column) {
        const QString a = CellText(document.sheet.table[2].cells[column]);
        const QString b = CellText(document.sheet.table[5].cells[column]);
        QCOMPARE(delivery.indexOf(a), nuchal.indexOf(b));
    }
}

void TestSheetPage::sameLayoutAtEveryPixelRatio() {
    const SheetDocument document = documentFor(84, QDate(2024, 1, 12));
    QList<SheetLayout> layouts;
    QList<QRectF> inks;
    for (const qreal ratio : {1.0, 2.0}) {
        QImage image(QSize(595, 842) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        layouts << PaintSheetPage(painter, QRectF(0, 0, 595, 842), document);
        painter.end();
        inks << inkBounds(image);
    }
    QCOMPARE(layouts[0].blocks, layouts[1].blocks);
    QVERIFY(layouts[0].clipped.isEmpty());
    // What is drawn covers the same area, within a pixel's rounding.
    for (const auto edge : {&QRectF::left, &QRectF::top, &QRectF::right, &QRectF::bottom})
        QVERIFY2(qAbs((inks[0].*edge)() - (inks[1].*edge)()) <= 1.5,
                 qPrintable(QStringLiteral("%1 / %2").arg(QVariant(inks[0]).toString(),
                                                          QVariant(inks[1]).toString())));
}

void TestSheetPage::nothingClippedForAnyLength() {
    QImage image(QSize(595, 842), QImage::Format_ARGB32_Premultiplied);
    for (int lcc = LccMinimum; lcc <= LccMaximum; ++lcc) {
        for (const QDate &scan : {Today, Today.addDays(-300)}) {
            QPainter painter(&image);
            const SheetLayout layout =
                PaintSheetPage(painter, QRectF(0, 0, 595, 842), documentFor(lcc, scan));
            QVERIFY2(layout.clipped.isEmpty(),
                     qPrintable(QStringLiteral("%1 mm: ").arg(lcc) + layout.clipped.join(u'|')));
            // Every block stays on the page, inside the margins.
            for (const QRectF &block : layout.blocks)
                QVERIFY(QRectF(0, 0, PageWidth, PageHeight).contains(block));
        }
    }
}

void TestSheetPage::theDecisionOnThePage_data() {
    QTest::addColumn<bool>("full"); // every input given: twins, DDR, assisted conception
    QTest::newRow("scan and DDR") << false;
    QTest::newRow("every input") << true;
}

void TestSheetPage::theDecisionOnThePage() {
    QFETCH(bool, full);
    // Scan on 13 December 2026 at 55 mm (Wisser: DDG 4 October); DDR 15 September,
    // 28 days: DDG 29 September, 5 days off, so the DDR holds; term 29 June 2027.
    DatingInputs in;
    in.today = QDate(2026, 12, 13);
    in.scanDate = in.today;
    in.lcc = 55;
    in.lastPeriod = QDate(2026, 9, 15);
    QString retained = QStringLiteral("mardi 29 septembre 2026");
    QString source = QStringLiteral("Dernières règles");
    QString term = QStringLiteral("mardi 29 juin 2027");
    if (full) {
        // A day-6 transfer on 7 October: DDG 1 October, which holds.
        in.secondLcc = 41;
        in.lastPeriodReliable = false;
        in.assisted = AssistedConception::TransferDay6;
        in.assistedDate = QDate(2026, 10, 7);
        retained = QStringLiteral("jeudi 01 octobre 2026");
        source = QStringLiteral("Conception assistée");
        term = QStringLiteral("jeudi 01 juillet 2027");
    }
    const SheetDocument document{ComputeDatingSheet(in), QStringLiteral("9.8.7")};
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("fiche.pdf"));
    QVERIFY(!WriteSheetPdf(document, path));
    const QString info = poppler(QStringLiteral("pdfinfo"), {path});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));

    // Read back by poppler, lines joined as a reader would.
    QString text = poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    text.replace(u'\n', u' ');
    QStringList expected{retained,
                         source,
                         term,
                         document.sheet.decision.reason,
                         QStringLiteral("Début de grossesse retenu"),
                         QStringLiteral("Terme prévu"),
                         QStringLiteral("Échographie"),
                         QStringLiteral("dimanche 04 octobre 2026"), // the scan's own dating
                         QStringLiteral("15/09/2026, cycle de 28 jours")};
    if (full)
        expected << QStringLiteral("Transfert J6 le 07/10/2026") << QStringLiteral("41 mm")
                 << QStringLiteral("25,5 %")
                 << QStringLiteral("Discordance de LCC ≥ 10 % : avis spécialisé à envisager");
    for (const QString &piece : expected)
        QVERIFY2(text.contains(piece), qPrintable(piece + QStringLiteral(" not in:\n") + text));

    // Nothing clipped, every block on the page and none over another.
    QImage image(595, 842, QImage::Format_RGB32);
    QPainter painter(&image);
    const SheetLayout layout = PaintSheetPage(painter, QRectF(0, 0, 595, 842), document);
    QVERIFY2(layout.clipped.isEmpty(), qPrintable(layout.clipped.join(u'|')));
    for (qsizetype i = 0; i < layout.blocks.size(); ++i) {
        QVERIFY(QRectF(0, 0, PageWidth, PageHeight).contains(layout.blocks[i]));
        for (qsizetype j = i + 1; j < layout.blocks.size(); ++j)
            QVERIFY2(!layout.blocks[i].intersects(layout.blocks[j]),
                     qPrintable(QStringLiteral("blocks %1 and %2").arg(i).arg(j)));
    }
}

void TestSheetPage::failuresNameTheirCause_data() {
    QTest::addColumn<QString>("variable"); // where the test's own file systems are
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sentence"); // %1: the folder
    QTest::newRow("missing folder") << ""
                                    << "absent/fiche.pdf"
                                    << "Le dossier %1/absent n'existe pas.";
    QTest::newRow("a folder's name") << ""
                                     << "dossier"
                                     << "%1/dossier est un dossier, pas un fichier.";
    // A small and a read-only file system, mounted by tests/support/smallfs.sh.
    QTest::newRow("disk full") << "TAVELOR_FULL_DIR"
                               << "fiche.pdf"
                               << "Le disque est plein.";
    QTest::newRow("read-only") << "TAVELOR_READONLY_DIR"
                               << "fiche.pdf"
                               << "Vous n'avez pas le droit d'écrire dans %1.";
}

void TestSheetPage::failuresNameTheirCause() {
    QFETCH(QString, variable);
    QFETCH(QString, name);
    QFETCH(QString, sentence);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QString folder = temp.path();
    if (!variable.isEmpty()) {
        folder = qEnvironmentVariable(qPrintable(variable));
        if (folder.isEmpty())
            QSKIP("needs the file systems of tests/support/smallfs.sh");
    }
    QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("dossier")));
    const QString path = QDir(folder).filePath(name);
    const std::optional<QString> failure = WriteSheetPdf(documentFor(84, Today), path);
    QCOMPARE(failure.value_or(QString()),
             sentence.contains(QStringLiteral("%1")) ? sentence.arg(folder) : sentence);
    QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty()); // nothing half-written
}

QTEST_MAIN(TestSheetPage)
#include "tst_sheetpage.moc"
