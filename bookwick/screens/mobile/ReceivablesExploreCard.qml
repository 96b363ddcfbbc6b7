pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Mobile

// "Explore receivables": two section rows, "Who owes us?" and "Collections", each pushing its page of
// questions for the overview's company and dates.
OnbCard {
    id: card
    property string companyGuid
    property string companyName
    property string fromDate
    property string asOnDate

    ReceivablesExploreState { id: viewState }
    function inputs() { return { companyGuid: companyGuid, companyName: companyName, fromDate: fromDate, asOnDate: asOnDate } }
    Component.onCompleted: viewState.open(inputs())
    onCompanyGuidChanged: viewState.open(inputs())
    onFromDateChanged: viewState.open(inputs())
    onAsOnDateChanged: viewState.open(inputs())

    Column {
        width: parent.width
        spacing: 8
        StyledText { width: parent.width; role: "reportSection"; text: "Explore receivables" }
        StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: "See who owes you and how collections are moving." }
        SectionRow { section: 0; objectName: "receivables-explore-section-0" }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        SectionRow { section: 2; objectName: "receivables-explore-section-2" }
    }

    component SectionRow: Item {
        id: row
        property int section
        width: parent ? parent.width : 0
        height: Math.max(94, texts.implicitHeight + 24)
        Rectangle {
            id: tile
            width: 46; height: 46; radius: 12
            anchors.verticalCenter: parent.verticalCenter
            color: AppColors.selectedFill
            QbGlyph { kind: viewState.sectionIcon(row.section); color: AppColors.accent; width: 22; height: 22; anchors.centerIn: parent }
        }
        Column {
            id: texts
            x: tile.width + 12
            width: row.width - x - 24
            anchors.verticalCenter: parent.verticalCenter
            StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: viewState.sectionTitle(row.section) }
            StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: viewState.sectionSubtitle(row.section) }
        }
        StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: "›" }
        VTapArea { Accessible.name: viewState.sectionTitle(row.section); onTapped: viewState.openSection(row.section) }
    }
}
