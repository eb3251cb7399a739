#pragma once

// The whole Win32-shaped layer in one include, as framework code expects it.

#include "platform/CommCtrl.h"
#include "platform/CommDlg.h"
#include "platform/ShellApi.h"
#include "platform/WinBase.h"
#include "platform/WinGdi.h"
#include "platform/WinTypes.h"
#include "platform/WinUser.h"
#include "platform/WinUserControls.h"
#include "platform/WinUserModal.h"
