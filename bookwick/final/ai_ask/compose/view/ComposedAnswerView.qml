pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.ComposedAnswer

// One composed answer drawn from its state's blocks; the state makes every text and choice, this lays
// them out at the view's width, the app's text scale and brightness.
Item {
    id: root
    property alias viewState: answerState
    implicitHeight: blocks.implicitHeight
    height: implicitHeight

    ComposedAnswerViewState {
        id: answerState
        objectName: "composedAnswerState"
        width: root.width
        textScale: AppTypography.scale
        dark: AppTypography.isDark
    }

    Column {
        id: blocks
        width: root.width
        Repeater {
            model: answerState.blocks
            delegate: ComposedBlock {
                required property var model
                width: blocks.width
                block: model.block
                host: answerState
            }
        }
    }
}
