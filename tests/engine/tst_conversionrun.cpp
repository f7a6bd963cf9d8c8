#include <QTest>
class TestConversionRun : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestConversionRun)
#include "tst_conversionrun.moc"
