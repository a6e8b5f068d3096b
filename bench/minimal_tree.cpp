// The baseline of the start-up figure: a minimal Qt Widgets program that
// shows one window with a tree, as large as the browser's window, holding as
// many type names as the browser's tree at scale, in the browser's font, and
// saves a picture of it, as `vchtemplate --screenshot` does with the browser.
//
//   vt_minimal_tree FILE.png [TYPES [FONT]]

#include <QApplication>
#include <QFont>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int types = argc > 2 ? std::atoi(argv[2]) : 2000;
  QApplication app(argc, argv);
  // The font the browser's windows use (宋体 9 pt, or a Chinese font in its place).
  if (argc > 3) QApplication::setFont(QFont(QString::fromUtf8(argv[3]), 9));
  QTreeWidget tree;
  tree.setHeaderHidden(true);
  tree.setUniformRowHeights(true);
  tree.setWindowTitle(QStringLiteral("凭证模板设置"));
  auto* root = new QTreeWidgetItem({QStringLiteral("事务类型")});
  const QString names[] = {QStringLiteral("合同登记"), QStringLiteral("付款申请"),
                           QStringLiteral("合同结算"), QStringLiteral("目标成本预算")};
  QList<QTreeWidgetItem*> nodes;
  for (int i = 1; i <= types; ++i) {
    nodes.append(new QTreeWidgetItem(
        {QStringLiteral("%1-%2").arg(names[i % 4]).arg(i, 4, 10, QLatin1Char('0'))}));
  }
  root->addChildren(nodes);
  tree.addTopLevelItem(root);
  root->setExpanded(true);
  tree.resize(571, 440);
  tree.show();
  bool saved = false;
  QTimer::singleShot(0, &tree, [&] {
    QCoreApplication::processEvents();
    saved = tree.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
    app.quit();
  });
  app.exec();
  return saved ? 0 : 1;
}
