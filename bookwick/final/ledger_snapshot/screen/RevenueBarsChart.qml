pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Final.LedgerSnapshot

// The period's bars: the value axis's three levels, the painted plot, a tappable slot a point (its key and
// spoken label on it) and the time labels under it. Everything is placed by the state's chart geometry.
//   chartState: a state with chart, plot and bars; s: the text scale; picked(index) on a tap.
Item {
    id: chartBox
    property var chartState
    property real s: 1
    signal picked(int index)
    readonly property var chart: chartState ? chartState.chart : ({})
    readonly property real axisWidth: chart.axisWidth || 48
    objectName: "revenueChart"
    height: (chart.height || 0) + 8 + timeRow.height

    Repeater {
        model: 3
        delegate: VText {
            required property int index
            width: chartBox.axisWidth - 4
            y: index === 0 ? 0 : index === 1 ? (chartBox.chart.height || 0) / 2 - height / 2 : (chartBox.chart.height || 0) - height
            text: chartBox.chart.shown ? chartBox.chart.labels[index] : ""
            font.pixelSize: 11 * chartBox.s; color: AppColors.textSecondary; elide: Text.ElideRight
        }
    }
    LedgerBarsItem {
        id: plot
        objectName: "revenueBarsPlot"
        x: chartBox.axisWidth
        width: parent.width - chartBox.axisWidth
        height: chartBox.chart.height || 0
        plot: chartBox.chartState ? chartBox.chartState.plot : undefined
        gridColor: AppColors.divider
        // The slots carry each bar's key and spoken label; one tap area over them all picks the bar under a
        // tap (a year of daily bars stays one control), and Left/Right step through them from the keyboard.
        // Made once the bars are drawn (a year of days is 366 of them), a little at a time, so they never hold
        // up the chart's first frame; the tap area below serves taps meanwhile.
        Loader {
            id: slots
            anchors.fill: parent
            asynchronous: true
            active: false
            Timer { interval: 100; running: true; onTriggered: slots.active = true }
            // A Loader cannot make this file's bound components: it makes the part's, which makes this one.
            sourceComponent: slotsPart.component
        }
        ViewPart {
            id: slotsPart
            sourceComponent: Component { Item {
                Repeater {
                    model: chartBox.chartState ? chartBox.chartState.bars : null
                    delegate: Item {
                        id: slot
                        required property int index
                        required property string key
                        required property string spoken
                        required property real slotX
                        required property real slotWidth
                        objectName: slot.key
                        x: slot.slotX
                        width: slot.slotWidth
                        height: plot.height
                        Accessible.role: Accessible.Button
                        Accessible.name: slot.spoken
                        Accessible.onPressAction: chartBox.picked(slot.index)
                    }
                }
            } }
        }
        Item {
            objectName: "revenueBarsTap"
            anchors.fill: parent
            activeFocusOnTab: true
            Keys.onLeftPressed: chartBox.picked(Math.max(0, chartBox.chartState.selectedBar - 1))
            Keys.onRightPressed: chartBox.picked(Math.min(chartBox.chartState.bars.count - 1, chartBox.chartState.selectedBar + 1))
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: (mouse) => chartBox.picked(chartBox.chartState.barAt(mouse.x))
            }
            VFocusRing {}
        }
    }
    Item {
        id: timeRow
        x: chartBox.axisWidth
        y: plot.height + 8
        width: plot.width
        height: 16 * chartBox.s
        Repeater {
            model: chartBox.chart.timeLabels || []
            delegate: VText {
                required property var modelData
                x: modelData.right ? timeRow.width - implicitWidth : Math.min(modelData.x, timeRow.width - implicitWidth)
                text: modelData.text
                font.pixelSize: 11 * chartBox.s; color: AppColors.textSecondary
            }
        }
    }
}
