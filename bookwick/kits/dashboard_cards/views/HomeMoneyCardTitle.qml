import QtQuick
import Velmora
import Velmora.DashboardCards

// A home money card's title (two lines at most) and, 8 after it, an optional trailing view.
Item {
    id: titleRow
    objectName: "home-money-card-title"
    width: parent ? parent.width : implicitWidth
    property string title: ""
    property Item trailing: null
    property real padding: 0
    implicitWidth: 320
    implicitHeight: Math.max(label.implicitHeight, trailing ? trailing.height : 0) + 2 * padding
    onTrailingChanged: if (trailing) trailing.parent = titleRow
    VText {
        id: label
        x: titleRow.padding
        y: titleRow.padding
        width: Math.max(0, titleRow.width - 2 * titleRow.padding - (titleRow.trailing ? titleRow.trailing.width + 8 : 0))
        maximumLineCount: 2
        elide: Text.ElideRight
        wrapMode: Text.WordWrap
        text: titleRow.title
        font: AppTypography.chartSectionTitle.font
        color: AppTypography.chartSectionTitle.color
    }
    Binding {
        when: titleRow.trailing !== null
        target: titleRow.trailing
        property: "x"
        value: titleRow.width - titleRow.padding - (titleRow.trailing ? titleRow.trailing.width : 0)
    }
}
