//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// empty_table Table

class table_empty_table
{
  var id : Int = -1
  var name : String = ""

  init () {
    id = -1
    name = ""
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, name From empty_table Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 2)
    let s = rows[0]
    if s.isEmpty {
      self.name = ""
    } else {
      self.name = s[1]
    }
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id, name From empty_table Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 2)
    let s = rows[0]
    if s.isEmpty {
      self.name = ""
    } else {
      self.name = s[1]
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if id == -1 {
      id = nextTableID(tableName: "empty_table", IDName: "id")
      let dbCommand = "insert into empty_table(id, name) values (\(id), '\(name.replacingOccurrences(of: "'", with: "''"))');"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update empty_table set name = '\(name.replacingOccurrences(of: "'", with: "''"))' where id = \(id);"
      updateDatabase(dbCommand)
    }
  }
}