pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// "Related reports" at the foot of a metric screen: one row per report, each handing its id back.
//   model: rows {key, id, label}; opened(id).
Column {
    id: root
    property var model: null
    signal opened(string id)
    readonly property int count: rows.count
    objectName: "customer-metric-related"
    width: parent ? parent.width : 0
    StyledText { width: parent.width; role: "reportTitle"; wrapMode: Text.Wrap; text: "Related reports" }
    Repeater {
        id: rows
        model: root.model
        delegate: Item {
            id: rr
            required property var row
            objectName: row.key
            width: root.width
            height: Math.max(52, rrText.implicitHeight + 24)
            StyledText { id: rrText; anchors.verticalCenter: parent.verticalCenter; width: parent.width - 32; role: "rowName"; size: 15; wrapMode: Text.Wrap; text: rr.row.label }
            StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "reportName"; tint: AppColors.accent; text: "›" }
            VTapArea { Accessible.name: rr.row.label; onTapped: root.opened(rr.row.id) }
        }
    }
}
