import QtQuick
import Velmora

// A plain page the ledger door opens over.
Rectangle {
    objectName: "ledger-door-host"
    color: AppColors.background
}
