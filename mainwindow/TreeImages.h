#pragma once

#include <QIcon>
#include <QPixmap>
#include <QVector>

// The images of the tree and the page tabs, drawn by the program itself. The index numbers are
// fixed: 0 the root, 1 and 2 a disconnected and a connected connection, 3 the jobs folder, 8 the
// schedules folder, 10 the programs folder, 9 a schedule, 11 and 22 an enabled and a disabled
// program, and the job states (4 remote or chain stalled, 5 disabled, 6 broken, 7 failed,
// 14 running, 15 scheduled, 16 completed or succeeded, 17 unknown). Drawn once, on first use, and
// shared by every window that shows them.
const QVector<QIcon>& SharedTreeImages();
constexpr int kTreeImageCount = 24;

// The kind pictures of the dependency chart's object boxes at the size their boxes show them (the
// schedule and job pictures 24 by 24, the program picture 24 by 20), scaled once from the tree
// images and shared by every box.
struct ObjectBoxPictures
{
    QPixmap job, schedule, program;
};
const ObjectBoxPictures& SharedObjectBoxPictures();

// The picture the client area shows while no page is: the program's own artwork.
QPixmap WelcomePicture();
