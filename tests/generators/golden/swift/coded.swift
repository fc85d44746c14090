//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// coded Table

class table_coded
{
  var n : Int = -1
  var label : String = ""

  init () {
    n = -1
    label = ""
  }

  init (id : Int) {
    self.n = id
    let dbCommand = "Select n, label From coded Where n = \(id);"
    let rows = dbRows(dbCommand, numColumns: 2)
    let s = rows[0]
    if s.isEmpty {
      self.label = ""
    } else {
      self.label = s[1]
    }
  }

  func setID (id : Int) {
    self.n = id
    let dbCommand = "Select n, label From coded Where n = \(id);"
    let rows = dbRows(dbCommand, numColumns: 2)
    let s = rows[0]
    if s.isEmpty {
      self.label = ""
    } else {
      self.label = s[1]
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if n == -1 {
      n = nextTableID(tableName: "coded", IDName: "n")
      let dbCommand = "insert into coded(n, label) values (\(n), '\(label.replacingOccurrences(of: "'", with: "''"))');"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update coded set label = '\(label.replacingOccurrences(of: "'", with: "''"))' where n = \(n);"
      updateDatabase(dbCommand)
    }
  }
}