import QtQuick
import Velmora
import Velmora.DashboardCards

// A money card body while it loads: placeholder bars, left-aligned, in a box of the given height.
Item {
    id: box
    objectName: "home-usp-skeleton"
    width: parent ? parent.width : implicitWidth
    implicitWidth: 320
    implicitHeight: 150
    Column {
        width: box.width
        Rectangle { width: Math.min(150, box.width); height: 30; radius: 6; color: AppColors.fill }
        Item { width: 1; height: 12 }
        Rectangle { width: Math.min(190, box.width); height: 12; radius: 6; color: AppColors.fill }
        Item { width: 1; height: 16 }
        Rectangle { width: box.width; height: 8; radius: 6; color: AppColors.fill }
        Item { width: 1; height: 12 }
        Rectangle { width: Math.min(210, box.width); height: 12; radius: 6; color: AppColors.fill }
    }
}
