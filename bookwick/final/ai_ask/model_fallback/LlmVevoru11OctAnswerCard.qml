pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.LlmVevoru11Oct

// One answer of the server model, drawn from its state's blocks: the state makes every text and choice,
// this lays them out one under the other at the card's width.
Item {
    id: root
    objectName: "llmVevoruAnswerCard"
    property alias cardState: answerState
    implicitHeight: blocks.implicitHeight
    height: implicitHeight

    LlmVevoru11OctAnswerCardState { id: answerState }
    Component.onDestruction: answerState.leave()

    Column {
        id: blocks
        width: root.width
        Repeater {
            model: answerState.blocks
            delegate: LlmVevoru11OctBlock {
                required property var model
                width: blocks.width
                block: model.block
                host: answerState
            }
        }
    }
}
