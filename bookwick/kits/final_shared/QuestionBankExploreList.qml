pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// A card of numbered follow-up questions, in the order given, a divider between rows.
//   items: a list of { key, text, onTap }; an empty list gives an empty card.
OnbCard {
    id: root
    objectName: "questionBankExploreList"
    property var items: []
    padding: 0

    Column {
        width: root.width
        Repeater {
            model: root.items
            delegate: Column {
                id: entry
                required property var modelData
                required property int index
                width: root.width
                Rectangle {
                    objectName: "questionDivider"
                    visible: entry.index > 0
                    width: entry.width
                    height: entry.index > 0 ? 1 : 0
                    color: AppColors.border
                }
                QuestionBankExploreItem {
                    width: entry.width
                    index: entry.index
                    key: entry.modelData.key || ""
                    text: entry.modelData.text || ""
                    tapAction: entry.modelData.onTap || null
                }
            }
        }
    }
}
