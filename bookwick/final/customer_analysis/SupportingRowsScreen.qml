pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.CustomerAnalysis

// The entries behind a figure as a page of its own.
//   rows: a SupportingRowsState, which this page owns.
Rectangle {
    id: page
    objectName: "customerSupportingRows"
    property var rows: null
    color: AppColors.page
    SupportingRowsView { anchors.fill: parent; rows: page.rows }
}
