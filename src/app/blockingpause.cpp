/*
 * Fulfils Pause by sleeping the calling thread for the whole duration.
 */
#include "blockingpause.h"

#include <QThread>

void BlockingPause::pause(std::chrono::milliseconds duration)
{
    QThread::msleep(static_cast<unsigned long>(duration.count()));
}
