pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Charts

// The chart-type selector: one chip per offered kind in one row that scrolls sideways when it does not fit.
// It changes nothing itself: a tap reports the kind and the owner stores it and redraws its chart.
Item {
    id: selector
    property int selected: 0
    // Kinds by position; every kind in declaration order unless set.
    property var types: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10]
    signal typePicked(int type)
    implicitWidth: 320
    implicitHeight: row.contentHeight

    ChartTypeChips {
        id: chips
        selected: selector.selected
        types: selector.types
        onPicked: type => selector.typePicked(type)
    }

    ListView {
        id: row
        objectName: "chart-type-selector"
        anchors.fill: parent
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        contentHeight: currentItem ? currentItem.height : 0
        model: chips.chips
        delegate: ChartTypeChip {
            required property var model
            chipData: model
            selector: chips
        }
        Component.onCompleted: currentIndex = 0
    }
}
