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
  private var rowFound : Bool = false
  var name : String = ""
  private var loaded_name : String = ""

  init () {
    id = -1
    name = ""
    loaded_name = name
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, name From empty_table Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 2)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.name = ""
    } else {
      self.name = s[1]
    }
    self.loaded_name = self.name
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id, name From empty_table Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 2)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.name = ""
    } else {
      self.name = s[1]
    }
    self.loaded_name = self.name
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      id = nextTableID(tableName: "empty_table", IDName: "id")
      var names = ["id"]
      var values = ["\(id)"]
      if name != loaded_name {
        names.append("name")
        values.append("'\(name.replacingOccurrences(of: "'", with: "''"))'")
      }
      let dbCommand = "insert into empty_table(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if name != loaded_name {
        sets.append("name = '\(name.replacingOccurrences(of: "'", with: "''"))'")
      }
      if !sets.isEmpty {
        let dbCommand = "update empty_table set \(sets.joined(separator: ", ")) where id = \(id);"
        updateDatabase(dbCommand)
      }
    }
    loaded_name = name
  }
}