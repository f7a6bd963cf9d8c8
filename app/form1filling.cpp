#include "form1.h"

#include "adddialog.h"
#include "filedrop.h"
#include "folderscan.h"
#include "joblistmodel.h"
#include "joblistview.h"

#include <QPushButton>

void Form1::wireFilling()
{
    connect(pushButton(1), &QPushButton::clicked, this, [this] { PushButton1_Click(dialogs(), *jobListModel()); });
    connect(pushButton(4), &QPushButton::clicked, this,
            [this] { PushButton4_Click(dialogs(), *jobListModel(), *this); });

    // Drag events arrive at the list's viewport; the filter answers them before the view does.
    auto *drop = new FileDrop(*jobListModel(), dialogs(), this);
    ListView1()->setAcceptDrops(true);
    ListView1()->viewport()->setAcceptDrops(true);
    ListView1()->viewport()->installEventFilter(drop);
}
