#pragma once

// The Qt Widgets front end: real windows for the control models.
#include "frontend/application.h"  // RunApplication, SaveScreenshot
#include "frontend/form_window.h"  // FormWindow: one Form as a window
#include "frontend/pictures.h"     // the pictures drawn for image-list names
#include "frontend/qt_hosts.h"     // QtWindowHost, QtUiHost
